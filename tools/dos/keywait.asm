; KEYWAIT.COM: waits until Enter is pressed on the real keyboard, so that a
; batch file can hold still while keys are typed into the machine.

        cpu     8086
        org     100h

%include "contracts.inc"

wait_key:
        xor     ah, ah
        int     16h
        cmp     al, kKeyEnter
        jne     wait_key
        mov     ax, 4C00h
        int     21h
