/*
 * Holds the manual page shown by --help as a single raw string literal; HelpText returns it
 * without any formatting, so what is printed is exactly the text between the delimiters.
 */
#include "CommandLine.h"

namespace SkinRender {

// Returns a pointer to a string literal: it has static storage, stays valid for the whole run,
// gives the same text on every call and must never be freed or written through. The options it
// lists must stay in step with ValueOptions and ApplyFlag in CommandLine.cpp. --size appears only
// in its long form because the table registers no short name for it. The --option=VALUE form holds
// only for names with two dashes, since ParseCommandLine splits at '=' only for those.
const char* HelpText()
{
  return R"(NAME
    skin-render - draw a SkinUI skin to a PNG picture without a display

SYNOPSIS
    skin-render [OPTION]... FOLDER SKINFILE
    skin-render [OPTION]... ARCHIVE.zip SKINFILE
    skin-render [OPTION]... SKINFILE-PATH

DESCRIPTION
    Builds the skin file SKINFILE (for example MainFrame.xml) of a skin folder or a ZIP archive
    with the framework's dialog builder, in a window of the size the skin's Window element gives,
    lays it out, paints it and writes what the window shows to a PNG file. Images, included skins
    and language packages are read from the same folder or archive. With a single path, the skin
    file's own folder is the skin folder.

    Nothing is shown on a display: the program always uses the platform layer's headless driver,
    whatever DISPLAY says.

    The picture is what a screen shows: a window painted without per-pixel alpha is opaque, so
    whatever its skin leaves transparent shows black; a layered window keeps its transparency;
    round corners (roundcorner) cut the window. With the shadow on, the picture grows by the
    shadow around the window; --rects still counts in window pixels.

    A tag that names no control (no factory class, no plug-in) is skipped with everything inside
    it, as the installer skips it. The builder's message box ("Create Control Failed") does not
    wait for an answer: its caption and text go to standard error, skin-render adds a one-line
    warning, and the picture is made (exit status 0) unless --strict is given.

OPTIONS
    -o, --output FILE
        Write the picture to FILE as a PNG. The file is written whole or not at all.

    -l, --lang FOLDER
        The language folder inside the skin, for example Lang\English or Lang/ChineseSimplified.
        Controls with a resourceid take their texts from FOLDER\<skin name>.lng, and the string
        table comes from FOLDER\StringTable.lng. Without it, the skin's own texts show. A folder
        without a package for the skin gives a warning.

    -d, --dpi DPI
        Scale the window as a monitor of DPI dots per inch would: 96 is 100 % (the default), 110
        is 115 % (what the installer uses), 120 is 125 %, 144 is 150 %. The skin is built at
        100 % and then scaled, as the installer does, so the window's size scales with it.

    --size WIDTHxHEIGHT
        The window size in skin pixels (before scaling), for skins whose Window element has no
        size, or to override it.

    --show NAME
    --hide NAME
        Make the named control visible or hide it, for example --show page_install
        --hide page_home to draw another page of a window. Repeatable.

    --set NAME=VALUE
        A progress bar takes VALUE as its value (a whole number inside its range); any other
        control takes VALUE as its text, even where its language package has a text for it.
        Repeatable, for example --set pro_Percent=45 --set lb_Percent=45%.

    --attr NAME:ATTRIBUTE=VALUE
        Apply one skin attribute to the named control, as if the skin had written it, for
        example --attr btn_Install:enabled=false or --attr pro_Percent:isstretchfore=false.

    --shadow
    --no-shadow
        Draw the window shadow around the window, or not. By default the skin's showshadow
        decides. The shadow is drawn as the framework computes it (or from shadowimage).

    --rects
        Print every visible named control's rectangle on standard output, one line each:
        "NAME LEFT TOP RIGHT BOTTOM" in window pixels (after scaling), parents before their
        children. Hidden controls, and controls inside hidden ones, are left out. Works with or
        without --output.

    --strict
        A tag that names no control makes the render fail (exit status 3).

    -h, --help
        Print this page and exit.

    The changes of --show, --hide, --set and --attr are made in the order they are given, after
    the skin is built and before it is scaled and painted. Options may also be written
    --option=VALUE.

EXIT STATUS
    0   the picture was written (or the rectangles printed)
    1   a bad command line: an unknown option, a missing or malformed value, nothing to do
    2   the skin folder, the archive or the skin file inside it does not exist
    3   the skin is broken: it does not parse (the message names the parser's error, the line and
        the column), builds no control, exceeds one of the builder's bounds (controls nested
        more than 256 levels deep, more than 600000 controls or more than 1024 included skins
        in one build), gives no window size, or, with --strict, names a tag without a control;
        or the archive cannot be read
    4   a control named by --show, --hide, --set or --attr does not exist, or a progress bar is
        given a value that is not a whole number inside its range
    5   the picture could not be made (a window larger than 16384 pixels on a side or 64 Mpixel
        in all after scaling) or written

    Errors are one line on standard error, starting with "skin-render: ".

EXAMPLES
    The installer's home page in English at 115 %:
        skin-render --lang Lang\English --dpi 110 -o home.png skin MainFrame.xml

    Its install page with the bar at 45 %, from the built archive:
        skin-render --lang Lang/English --dpi 110 --show page_install --hide page_home \
            --set pro_Percent=45 --set lb_Percent=45% -o install.png build/skin/skin.zip MainFrame.xml

    Where the buttons of the confirmation box are, without writing a picture:
        skin-render --rects skin MsgWnd.xml

    A skin file of its own:
        skin-render -o hello.png hello/Hello.xml
)";
}

}  // namespace SkinRender
