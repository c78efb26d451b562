#include "synth/XmlDepthCheck.h"

#include <cstring>

namespace xmldepth
{
namespace
{
using Text = juce::String::CharPointerType;

// The parser's own table of name characters, and its rule above it.
bool isNameChar (juce::juce_wchar c)
{
    static constexpr juce::uint32 legal[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };
    if (c < 0)
        return false;
    if (c < 5 * 32)
        return (legal[c >> 5] & (1u << (c & 31))) != 0;
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

class Walker
{
public:
    Walker (Text start, int limit) : p (start), maxDepth (limit) {}

    bool run()
    {
        if (! skipSpaceAndMarkup())
            return false;
        if (p.compareUpTo (juce::CharPointer_ASCII ("<!DOCTYPE"), 9) == 0 && ! skipDocumentType())
            return false;

        // The parser's recursion, unrolled: `depth` elements are open; after a start tag
        // with '>' we read that element's content, after any end we read its parent's.
        int depth = 0;
        bool atElementStart = true;
        for (;;)
        {
            if (atElementStart)
            {
                bool selfClosed = false;
                if (! readStartTag (selfClosed) || ++depth > maxDepth)
                    return false;
                if (selfClosed && --depth == 0)
                    return true;
                atElementStart = false;
                continue;
            }

            const auto beforeSpace = p;
            if (! skipSpaceAndMarkup())
                return false;

            if (*p != '<')
            {
                // Text after a processing instruction makes the parser go round the same
                // spot for ever: text must move on.
                p = beforeSpace;
                if (! skipText() || p == beforeSpace)
                    return false;
                continue;
            }

            if (p[1] == '/')
            {
                const auto close = p.indexOf ((juce::juce_wchar) '>');
                if (close < 0)
                    return false;
                p += close + 1;
                if (--depth == 0)
                    return true;
                continue;
            }

            if (p[1] == '!' && juce::CharacterFunctions::compareUpTo (p + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                if (! skipPast (9, "]]>"))
                    return false;
                continue;
            }

            atElementStart = true;
        }
    }

private:
    // Moves past the next `end` after `prefix` characters; false when there is none.
    bool skipPast (int prefix, const char* end)
    {
        p += prefix;
        const auto at = p.indexOf (juce::CharPointer_ASCII (end));
        if (at < 0)
            return false;
        p += at + (int) std::strlen (end);
        return true;
    }

    // White space, comments and processing instructions, as the parser skips them between
    // tokens; false at the end of the text or in an unterminated comment or instruction.
    bool skipSpaceAndMarkup()
    {
        for (;;)
        {
            p.incrementToEndOfWhitespace();
            if (p.isEmpty())
                return false;
            if (*p == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-')
            {
                if (! skipPast (4, "-->"))
                    return false;
                continue;
            }
            if (*p == '<' && p[1] == '?')
            {
                if (! skipPast (2, "?>"))
                    return false;
                continue;
            }
            return true;
        }
    }

    // "<!DOCTYPE" up to its matching '>', brackets counted as the parser counts them.
    bool skipDocumentType()
    {
        p += 9;
        for (int open = 1; open > 0;)
        {
            const auto c = p.getAndAdvance();
            if (c == 0)
                return false;
            if (c == '<')
                ++open;
            else if (c == '>')
                --open;
        }
        return true;
    }

    // An entity reference at '&'. Only those that stand for one character are followed:
    // any other name is one a document type would expand, possibly into elements.
    bool skipEntity()
    {
        ++p;
        for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (name);
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            {
                p += length;
                return true;
            }
        }
        if (*p != '#')
            return false;
        ++p;
        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;
        int digits = 0;
        for (; *p != ';'; ++p)
        {
            const auto c = *p;
            const bool digit = hex ? juce::CharacterFunctions::getHexDigitValue (c) >= 0 : (c >= '0' && c <= '9');
            if (! digit || ++digits > (hex ? 8 : 12))
                return false;
        }
        ++p;
        return digits > 0;
    }

    bool skipQuoted (juce::juce_wchar quote)
    {
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return false;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (! skipEntity())
                    return false;
                continue;
            }
            ++p;
        }
    }

    // '<', the tag name and its attributes, up to '>' or "/>".
    bool readStartTag (bool& selfClosed)
    {
        if (! skipSpaceAndMarkup() || *p != '<')
            return false;
        ++p;
        if (! isNameChar (*p) && (! skipSpaceAndMarkup() || ! isNameChar (*p)))
            return false;
        while (isNameChar (*p))
            ++p;

        for (;;)
        {
            if (! skipSpaceAndMarkup())
                return false;
            const auto c = *p;
            if (c == '/' && p[1] == '>')
            {
                p += 2;
                selfClosed = true;
                return true;
            }
            if (c == '>')
            {
                ++p;
                selfClosed = false;
                return true;
            }
            if (! isNameChar (c))
                return false;
            while (isNameChar (*p))
                ++p;
            if (! skipSpaceAndMarkup() || p.getAndAdvance() != '=' || ! skipSpaceAndMarkup())
                return false;
            const auto quote = *p;
            if (quote != '"' && quote != '\'')
                return false;
            ++p;
            if (! skipQuoted (quote))
                return false;
        }
    }

    // Character data up to the next markup that is not a comment.
    bool skipText()
    {
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return false;
            if (c == '<')
            {
                if (p[1] == '!' && p[2] == '-' && p[3] == '-')
                {
                    if (! skipPast (4, "-->"))
                        return false;
                    continue;
                }
                return true;
            }
            if (c == '&')
            {
                if (! skipEntity())
                    return false;
                continue;
            }
            ++p;
        }
    }

    Text p;
    const int maxDepth;
};
} // namespace

bool nestsWithin (const juce::String& text, int maxDepth)
{
    return Walker (text.getCharPointer(), maxDepth).run();
}
} // namespace xmldepth
