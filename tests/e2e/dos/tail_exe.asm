; A DOS program in the EXE format ("MZ" header) that writes its command tail, exactly as it
; was given, to TAIL.TXT in the current directory.
        cpu 8086

        section header start=0
        db 'MZ'
        dw file_size % 512              ; bytes in the last 512-byte page
        dw (file_size + 511) / 512      ; pages
        dw 0                            ; relocations
        dw header_size / 16             ; header paragraphs
        dw stack_size / 16              ; paragraphs needed beyond the image
        dw 0FFFFh                       ; paragraphs wanted at most
        dw 0                            ; SS, relative to the image
        dw code_size + stack_size       ; SP
        dw 0                            ; checksum
        dw 0                            ; IP
        dw 0                            ; CS, relative to the image
        dw 1Ch                          ; relocation table
        dw 0                            ; overlay
        align 16, db 0
header_size equ $ - $$

        section code follows=header vstart=0
        mov ax, cs                      ; DS: this image, for the file name
        mov ds, ax
%include "write_tail.inc"
code_size equ $ - $$
stack_size equ 256
file_size equ header_size + code_size
