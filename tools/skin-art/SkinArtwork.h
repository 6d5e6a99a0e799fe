#pragma once

#include "ArtCanvas.h"

#include <vector>

namespace skinart {

// One PNG of the skin package: its file name, its size and the function that draws it.
struct SkinImage {
    const char* file;
    int width;
    int height;
    void (*draw)(ArtCanvas& canvas);
};

// Every PNG of the package in the order of the archive.
const std::vector<SkinImage>& SkinImages();

// The four states of a button strip, stacked top to bottom in this order.
enum class ButtonState { Normal, Hot, Pushed, Disabled };
constexpr ButtonState kButtonStates[] = {ButtonState::Normal, ButtonState::Hot, ButtonState::Pushed,
                                         ButtonState::Disabled};

// The product's mark (a rounded square with a "V"), drawn into a square at x, y.
void DrawLogoMark(ArtCanvas& canvas, double x, double y, double size);

// Drawing functions of the individual images (ArtworkButtons.cpp, ArtworkGlyphs.cpp, ArtworkPages.cpp).
void DrawStartRunButton(ArtCanvas& canvas);
void DrawAlterButton(ArtCanvas& canvas);
void DrawDialogYesButton(ArtCanvas& canvas);
void DrawDialogNoButton(ArtCanvas& canvas);
void DrawBrowseButton(ArtCanvas& canvas);
void DrawCloseButton(ArtCanvas& canvas);
void DrawDialogCloseButton(ArtCanvas& canvas);
void DrawCheckBox(ArtCanvas& canvas);
void DrawProgressTrack(ArtCanvas& canvas);
void DrawProgressFill(ArtCanvas& canvas);
void DrawQuestionIcon(ArtCanvas& canvas);
void DrawMessageIcon(ArtCanvas& canvas);
void DrawHomePage(ArtCanvas& canvas);
void DrawInstallPage(ArtCanvas& canvas);
void DrawFinishedPage(ArtCanvas& canvas);

}  // namespace skinart
