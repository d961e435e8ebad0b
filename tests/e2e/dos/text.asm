; A DOS program (.COM) in text mode 3 that writes known text three ways and waits:
; - straight into video memory, rows 0 to 7: on row r the sixteen characters "0" to "9" and
;   "A" to "F", each in its own foreground (the column's number) on background r, then the code
;   page 437 characters 84h, 8Eh, C9h, CDh, BBh, B0h, B1h, B2h, DBh in yellow on blue;
; - by the BIOS, row 10: "BIOS teletype" through function 0Eh (light grey on black), then
;   "BIOS 09" through function 09h in yellow on blue (1Eh);
; - by DOS, row 12: "DOS says hello" through function 09h.
; Then it puts the cursor at column 33, row 20 (0-based) and waits for a key; the key's
; character is written to KEY.TXT, and it ends.
        cpu 8086
        org 100h
%include "save_and_end.inc"

        mov ax, 0003h
        int 10h
        mov ax, 0B800h
        mov es, ax
        xor di, di
        xor bh, bh                      ; the row, also the background
.row:   mov di, 0
        mov al, bh
        mov ah, 160
        mul ah
        mov di, ax
        xor bl, bl                      ; the column, also the foreground
.cell:  mov al, bl
        add al, '0'
        cmp al, '9'
        jbe .digit
        add al, 'A' - '9' - 1
.digit: mov ah, bh
        mov cl, 4
        shl ah, cl
        or ah, bl
        stosw
        inc bl
        cmp bl, 16
        jb .cell
        mov si, extras
        mov cx, extrasLength
        mov ah, 1Eh
.extra: lodsb
        stosw
        loop .extra
        inc bh
        cmp bh, 8
        jb .row

        mov ah, 02h                     ; the BIOS: row 10, column 0
        xor bh, bh
        mov dx, 0A00h
        int 10h
        mov si, teletype
.tty:   lodsb
        or al, al
        jz .tty_done
        mov ah, 0Eh
        mov bx, 0007h
        int 10h
        jmp .tty
.tty_done:
        mov si, bios09
        mov dl, 20
.b09:   lodsb
        or al, al
        jz .b09_done
        push ax
        mov ah, 02h
        xor bh, bh
        mov dh, 10
        int 10h
        pop ax
        mov ah, 09h
        mov bx, 001Eh
        mov cx, 1
        int 10h
        inc dl
        jmp .b09
.b09_done:
        mov ah, 02h                     ; DOS: row 12, column 0
        xor bh, bh
        mov dx, 0C00h
        int 10h
        mov ah, 09h
        mov dx, dossays
        int 21h

        mov ah, 02h                     ; the cursor
        xor bh, bh
        mov dx, 1421h                   ; row 20, column 33
        int 10h
        xor ah, ah
        int 16h
        mov [key], al

        SAVE_AND_END key, 1

extras          db 84h, 8Eh, 0C9h, 0CDh, 0BBh, 0B0h, 0B1h, 0B2h, 0DBh
extrasLength    equ $ - extras
teletype        db 'BIOS teletype', 0
bios09          db 'BIOS 09', 0
dossays         db 'DOS says hello$'
name            db 'KEY.TXT', 0
key             db 0
