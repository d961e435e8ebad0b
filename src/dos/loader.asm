; The loader the emulator runs: it starts the program a job file names, with exactly the
; command tail the job gives (the DOS shell would put a blank before it), and leaves DOS's
; answer to the start in a result file for the reader.
;
; D:\JOB    the program's DOS path as an ASCIIZ string, then its command tail as DOS keeps
;           it in a program segment prefix: a length byte, the characters, a carriage return.
; D:\RESULT two bytes, little-endian: FFFFh while the program runs, then 0 when it ran, or
;           DOS's error code when it could not be started (2 file not found, 8 not enough
;           memory, ...). FFFFh left behind means the emulator was closed during the run.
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
