#pragma once

// The installer's colours. The accent is the product name's colour; the others are tints and
// shades of it plus the neutral greys the layouts use for text and borders.
namespace skinart::palette {

constexpr unsigned kAccent = 0x5078DE;
constexpr unsigned kAccentLight = 0x6A8EEA;
constexpr unsigned kAccentLighter = 0x7C9CF0;
constexpr unsigned kAccentDark = 0x4468CC;
constexpr unsigned kAccentDarker = 0x3B5CBC;
constexpr unsigned kAccentMuted = 0xB8C6EC;
constexpr unsigned kTintStrong = 0xDDE6FA;
constexpr unsigned kTint = 0xEEF3FD;
constexpr unsigned kTintFaint = 0xF6F8FE;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kBorder = 0xD1D1D1;  // the installation folder field's border
constexpr unsigned kBorderSoft = 0xE4E8F0;
constexpr unsigned kDisabledFill = 0xF4F5F7;
constexpr unsigned kDisabledBorder = 0xE0E2E6;
constexpr unsigned kGlyph = 0x9AA2B1;
constexpr unsigned kGlyphDisabled = 0xD3D7DE;
constexpr unsigned kTrack = 0xE6EBF5;
constexpr unsigned kSheetBackground = 0xD9DBDF;
constexpr unsigned kSheetText = 0x3A3D44;

}  // namespace skinart::palette
