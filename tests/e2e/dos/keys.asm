; A DOS program (.COM) that writes each key it receives to KEYS.BIN: the two bytes the BIOS's
; enhanced keyboard read (function 10h) gives for it, character then scan code, until it gets
; "q" (written too) or 64 keys. It shows "keys?" in text mode while it waits.
        cpu 8086
        org 100h

        mov ax, 0003h
        int 10h
        mov ah, 09h
        mov dx, prompt
        int 21h
        mov di, keys
.next:  mov ah, 10h
        int 16h
        stosw
        cmp al, 'q'
        je .save
        cmp di, keys + 128
        jb .next
.save:  mov ah, 3Ch
        xor cx, cx
        mov dx, name
        int 21h
        jc .done
        mov bx, ax
        mov ah, 40h
        mov cx, di
        sub cx, keys
        mov dx, keys
        int 21h
        mov ah, 3Eh
        int 21h
.done:  mov ax, 4C00h
        int 21h

prompt  db 'keys?$'
name    db 'KEYS.BIN', 0
keys:
