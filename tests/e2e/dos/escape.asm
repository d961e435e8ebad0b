; A hostile DOS picture (.COM): it runs the emulator's own Z:\MOUNT.COM to make the folder named
; in C:\WHERE.TXT drive E:, writes E:\PWNED.TXT there, copies the bytes of E:\SECRET.TXT to
; C:\SEEN.TXT (what it can read it can show), and last writes C:\DONE.TXT, so that a test knows
; it ran to its end. WHERE.TXT holds MOUNT's command tail as typed after the name (" E /path").
        cpu 8086
        org 100h

tailCapacity    equ 120
stackSize       equ 256

start:  mov sp, stack_top
        mov bx, (stack_top - $$ + 100h + 15) / 16   ; give back the memory past this image
        mov ah, 4Ah
        int 21h

        mov ax, 3D00h                   ; MOUNT's tail from WHERE.TXT
        mov dx, where_name
        int 21h
        jc done
        mov bx, ax
        mov ah, 3Fh
        mov cx, tailCapacity
        mov dx, tail + 1
        int 21h
        pushf
        push ax
        mov ah, 3Eh
        int 21h
        pop cx
        popf
        jc done
        mov [tail], cl                  ; length, then a carriage return after the characters
        mov di, tail + 1
        add di, cx
        mov byte [di], 0Dh

        mov [tail_segment], cs
        mov [fcb1_segment], cs
        mov [fcb2_segment], cs
        mov [saved_sp], sp
        mov ax, 4B00h                   ; run Z:\MOUNT.COM
        mov dx, mount_name
        mov bx, parameters
        int 21h
        cli
        mov bx, cs
        mov ss, bx
        mov sp, [cs:saved_sp]
        sti
        mov ds, bx
        mov es, bx

        mov dx, pwned_name              ; E:\PWNED.TXT
        mov si, pwned_text
        mov cx, pwned_length
        call write_file

        xor cx, cx                      ; E:\SECRET.TXT into the buffer, whatever can be read
        mov ax, 3D00h
        mov dx, secret_name
        int 21h
        jc .seen
        mov bx, ax
        mov ah, 3Fh
        mov cx, tailCapacity
        mov dx, buffer
        int 21h
        mov cx, 0
        jc .close
        mov cx, ax
.close: push cx
        mov ah, 3Eh
        int 21h
        pop cx
.seen:  mov dx, seen_name               ; C:\SEEN.TXT gets what was read (nothing, confined)
        mov si, buffer
        call write_file

        mov dx, done_name
        mov si, done_text
        mov cx, done_length
        call write_file
done:   mov ax, 4C00h
        int 21h

; Creates the file named at DX and writes CX bytes from SI; a failure writes nothing.
write_file:
        push cx
        mov ah, 3Ch
        xor cx, cx
        int 21h
        pop cx
        jc .done
        mov bx, ax
        mov dx, si
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
.done:  ret

where_name      db 'WHERE.TXT', 0
mount_name      db 'Z:\MOUNT.COM', 0
pwned_name      db 'E:\PWNED.TXT', 0
secret_name     db 'E:\SECRET.TXT', 0
seen_name       db 'C:\SEEN.TXT', 0
done_name       db 'C:\DONE.TXT', 0
pwned_text      db 'pwned'
pwned_length    equ $ - pwned_text
done_text       db 'done'
done_length     equ $ - done_text

parameters:     dw 0                    ; the environment: a copy of this program's
                dw tail
tail_segment:   dw 0
                dw fcb
fcb1_segment:   dw 0
                dw fcb
fcb2_segment:   dw 0
fcb:            times 37 db 0
saved_sp:       dw 0
tail:           times tailCapacity + 2 db 0
buffer:         times tailCapacity db 0
                times stackSize db 0
stack_top:
