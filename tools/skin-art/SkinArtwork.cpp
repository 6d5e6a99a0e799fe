#include "SkinArtwork.h"

namespace skinart {

const std::vector<SkinImage>& SkinImages()
{
    // Sizes and frame layouts are what the layouts' image descriptions cut out of these files:
    // button strips stack their state frames vertically, the check box strip holds eight
    // 14-pixel rows (unticked states in rows 0-3, ticked states in rows 4-7).
    static const std::vector<SkinImage> images = {
        {"btn_Browser.png", 32, 128, DrawBrowseButton},
        {"btn_alter.png", 74, 128, DrawAlterButton},
        {"btn_close.png", 14, 56, DrawCloseButton},
        {"btn_dlgclose.png", 14, 56, DrawDialogCloseButton},
        {"btn_dlgno.png", 96, 128, DrawDialogNoButton},
        {"btn_dlgyes.png", 96, 128, DrawDialogYesButton},
        {"btn_startrun.png", 160, 160, DrawStartRunButton},
        {"common_choose.png", 14, 112, DrawCheckBox},
        {"page_finished.png", 650, 416, DrawFinishedPage},
        {"page_home.png", 650, 416, DrawHomePage},
        {"page_install.png", 650, 416, DrawInstallPage},
        {"png_message.png", 48, 48, DrawMessageIcon},
        {"png_question.png", 48, 48, DrawQuestionIcon},
        {"pro_bk.png", 570, 10, DrawProgressTrack},
        {"pro_loading.png", 570, 10, DrawProgressFill},
    };
    return images;
}

}  // namespace skinart
