/* The wizard's one font, built into the program's read-only data. */
    .section .rdata, "dr"
    .balign 16
    .globl tamrik_font_noto_sans
tamrik_font_noto_sans:
    .incbin TAMRIK_FONT_FILE
    .globl tamrik_font_noto_sans_end
tamrik_font_noto_sans_end:
    .byte 0
