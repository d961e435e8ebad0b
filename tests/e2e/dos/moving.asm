; A DOS picture (.COM) that never settles and never ends: in the VGA's mode 13h it fills the
; screen with one colour after another, a new one at every vertical retrace (70 a second).
        cpu 8086
        org 100h

        mov ax, 0013h
        int 10h
        mov ax, 0A000h
        mov es, ax
        xor bl, bl
.frame: mov dx, 3DAh                    ; wait for the end of a retrace, then for the next one
.out:   in al, dx
        test al, 8
        jnz .out
.in:    in al, dx
        test al, 8
        jz .in
        inc bl
        mov al, bl
        mov ah, bl
        xor di, di
        mov cx, 320 * 200 / 2
        rep stosw
        jmp .frame
