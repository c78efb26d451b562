/*
 * Checks the update notice from judging the service's answer to the click on OK. offersUpdate()
 * decides whether the answer names a newer version, and downloadLink() builds the address with a
 * hexadecimal id. makeUpdateNotice() makes a notice whose onOk copies and opens such a link, after
 * which a second notice tells the outcome. NoticeCatcher and FakeDesktop record what was shown,
 * copied and opened.
 */
#include "net/UpdateNotice.h"
#include "net/support/NoticeCatcher.h"

#include <gtest/gtest.h>

using namespace testnet;

namespace
{
juce::String noticeText (const char* text) { return juce::String::fromUTF8 (text); }
}

TEST (UpdateNotice, OffersOnlyPlainNewerVersions)
{
    struct Case { const char* answer; bool offered; };
    // The line lies at 1.0.4: that version is refused and 1.0.5 offered. Pieces compare as
    // numbers, so 1.0.10 is newer although it sorts lower as text. White space around the answer
    // is ignored, but a sign, letter or empty piece inside it makes it no version.
    const Case cases[] = {
        { "2", true }, { "1.1", true }, { "1.0.5", true }, { "1.0.10", true }, { "1.0.5.7", true },
        { "1.0.5\n", true }, { "  1.0.5\r\n", true },
        { "1.0.4", false }, { "1", false }, { "1.0", false }, { "0.9.9", false },
        { "version", false }, { "", false }, { "<html>1.0.5</html>", false }, { "v2.0.0", false },
        { "-2", false }, { "+2", false }, { "1..5", false }, { "2.", false }, { ".2", false }, { "2.0 beta", false },
        { "99999999999", false },          // does not fit: no version
        { "1.0.99999999999999999", false },
        { "1.0.4.1.2.3.4.5.6.7.8.9", false }, // too long for a version
    };
    for (const auto& c : cases)
        EXPECT_EQ (update::offersUpdate (c.answer), c.offered) << '"' << c.answer << '"';
}

TEST (UpdateNotice, ReadsVersionNumbersPieceByPiece)
{
    struct Case { const char* text; int major, minor, patch; };
    const Case cases[] = {
        { "1.0.4", 1, 0, 4 }, { "2", 2, 0, 2 }, { "1.1", 1, 1, 1 }, { "1.0.5.7", 1, 0, 7 },
        { " 3x.-2.+5", 3, -2, 5 }, { "word", 0, 0, 0 }, { "99999999999.1", 0, 1, 1 }, { "", 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto v = update::parseVersion (c.text);
        EXPECT_EQ (v.major, c.major) << c.text;
        EXPECT_EQ (v.minor, c.minor) << c.text;
        EXPECT_EQ (v.patch, c.patch) << c.text;
    }
}

TEST (UpdateNotice, BuildsTheDownloadLink)
{
    EXPECT_EQ (update::toHex (0), "0");
    EXPECT_EQ (update::toHex (15), "f");
    EXPECT_EQ (update::toHex (0x1a2b), "1a2b");
    // The top bit is set, so a signed conversion would show a minus here.
    EXPECT_EQ (update::toHex (0x8000000000000001ull), "8000000000000001");
    EXPECT_EQ (update::toHex (~0ull), "ffffffffffffffff");

    EXPECT_EQ (update::downloadLink ("https://service.test/download.php", "1.0.5", 0xabc),
               "https://service.test/download.php?logiciel=TavikSynth&type=Synthe&version=1.0.5&os=macosx&vId=abc");
    // Whatever reaches the link is escaped.
    EXPECT_EQ (update::downloadLink ("https://s.test/d.php", "1&os=x y", 1),
               "https://s.test/d.php?logiciel=TavikSynth&type=Synthe&version=1%26os%3Dx%20y&os=macosx&vId=1");
}

TEST (UpdateNotice, OkCopiesAndOpensTheLinkOfTheCheckedVersion)
{
    for (const bool browserOpens : { true, false })
    {
        FakeDesktop desktop (browserOpens);
        NoticeCatcher catcher;

        update::makeUpdateNotice ("1.0.5", "https://service.test/download.php").send (ProcessBroadcast::everyInstance);
        ASSERT_TRUE (catcher.waitFor (1));
        EXPECT_EQ (catcher.notices[0].title, noticeText ("新的更新1.0.5"));
        EXPECT_EQ (catcher.notices[0].message, noticeText ("您想下载吗？"));
        EXPECT_TRUE (catcher.notices[0].hasOkButton);
        ASSERT_TRUE (catcher.notices[0].onOk != nullptr);

        catcher.notices[0].onOk();

        const juce::String expectedStart = "https://service.test/download.php?logiciel=TavikSynth&type=Synthe&version=1.0.5&os=macosx&vId=";
        EXPECT_TRUE (desktop.clipboard.startsWith (expectedStart)) << desktop.clipboard;
        const auto visitId = desktop.clipboard.fromFirstOccurrenceOf ("&vId=", false, false);
        // A 64-bit id has at most 16 hex digits and is written without leading zeros, so only the
        // id 0 may start with 0.
        EXPECT_TRUE (visitId.isNotEmpty() && visitId.length() <= 16 && visitId.containsOnly ("0123456789abcdef")) << visitId;
        EXPECT_TRUE (visitId == "0" || ! visitId.startsWith ("0")) << visitId;
        ASSERT_EQ (desktop.opened.size(), 1);
        EXPECT_EQ (desktop.opened[0], desktop.clipboard);

        ASSERT_TRUE (catcher.waitFor (2));
        EXPECT_TRUE (catcher.notices[1].title.isEmpty());
        EXPECT_FALSE (catcher.notices[1].hasOkButton);
        // The link reaches the clipboard in both rounds; only the toast tells whether the browser
        // opened.
        EXPECT_EQ (catcher.notices[1].message, browserOpens ? noticeText ("在浏览器中下载") : noticeText ("无法打开浏览器，链接已复制到剪贴板"));
    }
}
