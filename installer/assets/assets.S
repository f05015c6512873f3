/* Places the pictures and the license text in the executable's read-only
   data, each between a begin and an end label (see installer/src/assets.h).
   The files are found through the assembler's include path (-Wa,-I). */

    .section .rdata, "dr"

    .balign 16
    .globl tamrik_window_icon_ico
    .globl tamrik_window_icon_ico_end
tamrik_window_icon_ico:
    .incbin "window_icon.ico"
tamrik_window_icon_ico_end:

    .balign 16
    .globl tamrik_favicon_png
    .globl tamrik_favicon_png_end
tamrik_favicon_png:
    .incbin "favicon.png"
tamrik_favicon_png_end:

    .balign 16
    .globl tamrik_license_text
    .globl tamrik_license_text_end
tamrik_license_text:
    .incbin "license.txt"
tamrik_license_text_end:
    .byte 0
