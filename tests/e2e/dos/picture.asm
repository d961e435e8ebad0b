; A DOS picture (.COM): fills the VGA screen (mode 13h, 320x200) with four bands of 50 rows,
; red, green, blue and white from the top, and waits for a key. Then it waits half a second
; more, writes the characters of all keys it got to KEY.TXT in the current directory (one key
; typed: one character) and ends in text mode again.
        cpu 8086
        org 100h
%include "save_and_end.inc"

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

        mov di, keys
        xor ah, ah                      ; wait for a key
        int 16h
        mov [di], al
        inc di

        mov ax, 40h                     ; ten timer ticks, about half a second
        mov es, ax
        mov bx, [es:6Ch]
        add bx, 10
.wait:  cmp [es:6Ch], bx
        jne .wait
.more:  mov ah, 1                       ; any further keys, repeated ones among them
        int 16h
        jz .shown
        xor ah, ah
        int 16h
        mov [di], al
        inc di
        cmp di, keys + keysCapacity
        jb .more

.shown: mov ax, 0003h
        int 10h

        sub di, keys                    ; KEY.TXT: the keys got
        SAVE_AND_END keys, di

bands   db 4, 2, 1, 15                  ; the default palette's red, green, blue, white
keysCapacity    equ 64
name    db 'KEY.TXT', 0
keys    times keysCapacity db 0
