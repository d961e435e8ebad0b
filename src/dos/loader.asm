; The loader the emulator runs: it starts the program a job file names, with exactly the
; command tail the job gives (the DOS shell would put a blank before it), and leaves DOS's
; answer to the start in a result file for the reader.
;
; D:\JOB    the program's DOS path as an ASCIIZ string, then its command tail as DOS keeps
;           it in a program segment prefix: a length byte, the characters, a carriage return.
; D:\RESULT two bytes, little-endian: FFFFh while the program runs, then 0 when it ran, or
;           DOS's error code when it could not be started (2 file not found, 8 not enough
;           memory, ...). FFFFh left behind means the emulator was closed during the run.
; D:\FONTS  the video BIOS's own character shapes, written just before the program starts, for
;           the reader to recognise text on the emulator's screen: the 8 x 16 font (4096
;           bytes), the 8 x 14 font (3584), the 8 x 8 font (2048), each 256 characters of one
;           byte per row. It is written as FONTS.NEW and renamed, so it is whole once it is there.
;
; Drive D: is the reader's own work folder, never the issue's folder (drive C:).

        cpu 8086
        org 100h

running         equ 0FFFFh
badFormat       equ 0Bh
jobCapacity     equ 300
stackSize       equ 256

start:  mov sp, stack_top
        ; Give back the memory past this image so that the program has it all.
        mov bx, (stack_top - $$ + 100h + 15) / 16
        mov ah, 4Ah
        int 21h
        jc finish

        mov ax, 3D00h                   ; open the job to read
        mov dx, job_name
        int 21h
        jc finish
        mov bx, ax
        mov ah, 3Fh
        mov cx, jobCapacity
        mov dx, job
        int 21h
        pushf
        push ax
        mov ah, 3Eh
        int 21h
        pop cx                          ; bytes read
        popf
        jc finish

        mov di, job                     ; the tail follows the path's NUL
        xor al, al
        jcxz bad_job
        repne scasb
        jne bad_job
        mov [tail_offset], di
        mov [tail_segment], cs
        mov [fcb1_segment], cs
        mov [fcb2_segment], cs

        call write_fonts
        mov ax, running
        call write_result
        mov [saved_sp], sp
        mov ax, 4B00h                   ; load and execute
        mov dx, job
        mov bx, parameters
        int 21h
        cli                             ; DOS may leave any stack and segments behind
        mov bx, cs
        mov ss, bx
        mov sp, [cs:saved_sp]
        sti
        mov ds, bx
        mov es, bx
        jc finish
        xor ax, ax
        jmp finish

bad_job: mov ax, badFormat

finish: call write_result
        mov ax, 4C00h
        int 21h

; Writes AX as the result file; a failure leaves it as it was.
write_result:
        mov [result], ax
        mov ah, 3Ch                     ; create or truncate
        xor cx, cx
        mov dx, result_name
        int 21h
        jc .done
        mov bx, ax
        mov ah, 40h
        mov cx, 2
        mov dx, result
        int 21h
        mov ah, 3Eh
        int 21h
.done:  ret

; Writes D:\FONTS (see the top); a failure leaves none, and the program starts all the same.
write_fonts:
        mov ah, 3Ch                     ; create FONTS.NEW
        xor cx, cx
        mov dx, fonts_new_name
        int 21h
        jc .done
        mov [fonts_handle], ax
        mov si, font_kinds
.next:  lodsb                           ; the BIOS's number of the font, 0 after the last
        or al, al
        jz .close
        mov bh, al
        lodsw                           ; its size in bytes
        push si
        push ax
        mov ax, 1130h                   ; ES:BP = the font
        int 10h
        pop cx
        pop si
        push ds
        mov bx, [fonts_handle]
        mov dx, bp
        push es
        pop ds
        mov ah, 40h
        int 21h
        pop ds
        jmp .next
.close: mov bx, [fonts_handle]
        mov ah, 3Eh
        int 21h
        mov ah, 56h                     ; FONTS.NEW becomes FONTS
        mov dx, fonts_new_name
        push ds
        pop es
        mov di, fonts_name
        int 21h
.done:  ret

; The fonts in the order of the file: 8 x 16, 8 x 14, 8 x 8 characters 0-127, 8 x 8 128-255.
font_kinds      db 6
                dw 4096
                db 2
                dw 3584
                db 3
                dw 1024
                db 4
                dw 1024
                db 0
fonts_new_name  db 'D:\FONTS.NEW', 0
fonts_name      db 'D:\FONTS', 0
fonts_handle    dw 0
job_name        db 'D:\JOB', 0
result_name     db 'D:\RESULT', 0
result          dw 0
saved_sp        dw 0
; The parameter block of the start: the loader's environment copied, the tail, and the
; loader's own two file control blocks (blank: its command line is empty).
parameters      dw 0
tail_offset     dw 0
tail_segment    dw 0
                dw 5Ch
fcb1_segment    dw 0
                dw 6Ch
fcb2_segment    dw 0

job             times jobCapacity db 0
                times stackSize db 0
stack_top:
