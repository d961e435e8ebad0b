; A DOS program (.COM) that writes each key it receives to KEYS.BIN: the two bytes the BIOS's
; enhanced keyboard read (function 10h) gives for it, character then scan code, until it gets
; "q" (written too) or 64 keys. It shows "keys?" in text mode while it waits.
        cpu 8086
        org 100h
%include "save_and_end.inc"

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
.save:  sub di, keys
        SAVE_AND_END keys, di

prompt  db 'keys?$'
name    db 'KEYS.BIN', 0
keys:
