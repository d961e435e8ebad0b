; A DOS program (.COM) that writes its command tail, exactly as it was given, to TAIL.TXT in
; the current directory. DS and ES are its program segment prefix already.
        cpu 8086
        org 100h

%include "write_tail.inc"
