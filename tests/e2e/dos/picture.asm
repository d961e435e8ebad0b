; A DOS picture (.COM): fills the VGA screen (mode 13h, 320x200) with four bands of 50 rows,
; red, green, blue and white from the top, waits for a key, writes the key's character to
; KEY.TXT in the current directory and ends in text mode again.
        cpu 8086
        org 100h

        mov ax, 0013h
        int 10h
        mov ax, 0A000h
        mov es, ax
        xor di, di
        mov si, bands
        mov dx, 4
.band:  lodsb
        mov cx, 320 * 50
        rep stosb
        dec dx
        jnz .band

        xor ah, ah                      ; wait for a key
        int 16h
        mov [key], al
        mov ax, 0003h
        int 10h

        mov ah, 3Ch                     ; create KEY.TXT
        xor cx, cx
        mov dx, name
        int 21h
        jc done
        mov bx, ax
        mov ah, 40h
        mov cx, 1
        mov dx, key
        int 21h
        mov ah, 3Eh
        int 21h
done:   mov ax, 4C00h
        int 21h

bands   db 4, 2, 1, 15                  ; the default palette's red, green, blue, white
name    db 'KEY.TXT', 0
key     db 0
