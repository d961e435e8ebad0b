; A DOS program (.COM) that writes its command tail, exactly as it was given, to TAIL.TXT in
; the current directory.
        cpu 8086
        org 100h

        mov ah, 3Ch                     ; create TAIL.TXT
        xor cx, cx
        mov dx, name
        int 21h
        jc done
        mov bx, ax
        mov ah, 40h                     ; write the tail: length at 80h, characters from 81h
        xor ch, ch
        mov cl, [80h]
        mov dx, 81h
        int 21h
        mov ah, 3Eh
        int 21h
done:   mov ax, 4C00h
        int 21h

name    db 'TAIL.TXT', 0
