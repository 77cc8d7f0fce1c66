#include "processor/GuardedXml.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr juce::uint32 highestCodePoint = 0x10ffff;

bool isXmlSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters the framework's parser takes into a tag or attribute name (ASCII only here:
// names the plug-in writes are plain ASCII).
bool isXmlNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '_' || c == '-' || c == ':' || c == '.';
}

bool startsWith (const char* p, const char* prefix) noexcept
{
    for (; *prefix != 0; ++p, ++prefix)
        if (*p != *prefix)
            return false;
    return true;
}

bool startsWithIgnoringCase (const char* p, const char* lowerPrefix) noexcept
{
    for (; *lowerPrefix != 0; ++p, ++lowerPrefix)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) *p) != (juce::juce_wchar) *lowerPrefix)
            return false;
    return true;
}

// Walks the UTF-8 text once, keeping only a depth and a node count: nothing recurses and
// nothing is allocated, so the check itself is safe on any input.
class XmlTextGuard
{
public:
    XmlTextGuard (const char* text, const XmlLimits& limitsToKeep) noexcept : p (text), limits (limitsToKeep) {}

    bool passes() noexcept
    {
        if (! skipProlog() || *p != '<')
            return false;

        for (;;)
        {
            bool selfClosed = false;
            if (! readStartTag (selfClosed))
                return false;

            if (! selfClosed)
            {
                if (++depth > limits.maxDepth)
                    return false;
            }
            else if (depth == 0)
            {
                return true;  // what follows the root element is never parsed
            }

            for (;;)
            {
                const auto next = readContent();
                if (next == Content::refused)
                    return false;
                if (next == Content::startTag)
                    break;
                if (--depth == 0)
                    return true;
            }
        }
    }

private:
    enum class Content { startTag, endTag, refused };

    const char* p;
    const XmlLimits& limits;
    int depth = 0;
    int nodes = 0;

    bool countNode() noexcept { return ++nodes <= limits.maxNodes; }

    bool skipSpace() noexcept
    {
        const auto* start = p;
        while (isXmlSpace (*p))
            ++p;
        return p != start;
    }

    bool skipName() noexcept
    {
        const auto* start = p;
        while (isXmlNameChar (*p))
            ++p;
        return p != start;
    }

    bool skipPast (const char* terminator) noexcept
    {
        for (; *p != 0; ++p)
            if (startsWith (p, terminator))
            {
                p += std::strlen (terminator);
                return true;
            }
        return false;
    }

    // Comments and processing instructions (the XML declaration among them) before the root.
    // A document type declaration, or any other declaration, is refused.
    bool skipProlog() noexcept
    {
        for (;;)
        {
            skipSpace();
            if (startsWith (p, "<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else if (startsWith (p, "<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else
            {
                return ! startsWith (p, "<!");
            }
        }
    }

    // p is on the '<' of a start tag.
    bool readStartTag (bool& selfClosed) noexcept
    {
        ++p;
        if (! skipName() || ! countNode())
            return false;

        for (;;)
        {
            const bool spaced = skipSpace();
            if (p[0] == '/' && p[1] == '>')
            {
                p += 2;
                selfClosed = true;
                return true;
            }
            if (*p == '>')
            {
                ++p;
                selfClosed = false;
                return true;
            }
            if (! spaced || ! readAttribute())
                return false;
        }
    }

    bool readAttribute() noexcept
    {
        if (! skipName() || ! countNode())
            return false;
        skipSpace();
        if (*p != '=')
            return false;
        ++p;
        skipSpace();

        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;

        while (*p != quote)
        {
            if (*p == 0 || *p == '<')
                return false;
            if (*p == '&')
            {
                if (! readReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
        ++p;
        return true;
    }

    // p is on '&': one of the five predefined entities, or a character number of a code point
    // that can stand in text. Anything else would need a document type to mean something.
    bool readReference() noexcept
    {
        ++p;
        for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (startsWithIgnoringCase (p, name))
            {
                p += std::strlen (name);
                return true;
            }

        if (*p != '#')
            return false;
        ++p;

        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;

        const int base = hex ? 16 : 10;
        const int maxDigits = hex ? 6 : 7;
        juce::uint32 code = 0;
        int digits = 0;
        for (; *p != ';'; ++p)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p)
                                  : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
            if (digit < 0 || ++digits > maxDigits)
                return false;
            code = code * (juce::uint32) base + (juce::uint32) digit;
        }
        ++p;

        const bool surrogate = code >= 0xd800 && code <= 0xdfff;
        return digits > 0 && code != 0 && code <= highestCodePoint && ! surrogate;
    }

    // Text, comments, character data and processing instructions up to the next start tag
    // (p left on its '<') or end tag (consumed).
    Content readContent() noexcept
    {
        bool inText = false;
        for (;;)
        {
            if (*p == 0)
                return Content::refused;

            if (*p != '<')
            {
                if (! isXmlSpace (*p) && ! inText)
                {
                    inText = true;
                    if (! countNode())
                        return Content::refused;
                }
                if (*p != '&')
                    ++p;
                else if (! readReference())
                    return Content::refused;
                continue;
            }

            inText = false;
            if (startsWith (p, "<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return Content::refused;
            }
            else if (startsWith (p, "<![CDATA["))
            {
                p += 9;
                if (! countNode() || ! skipPast ("]]>"))
                    return Content::refused;
            }
            else if (startsWith (p, "<?"))
            {
                if (! skipPast ("?>"))
                    return Content::refused;
            }
            else if (startsWith (p, "</"))
            {
                p += 2;
                if (! skipName())
                    return Content::refused;
                skipSpace();
                if (*p != '>')
                    return Content::refused;
                ++p;
                return Content::endTag;
            }
            else
            {
                return startsWith (p, "<!") ? Content::refused : Content::startTag;
            }
        }
    }
};

// Text that passed the guard; anything the parser still complains about is refused too.
std::unique_ptr<juce::XmlElement> parseCheckedText (const juce::String& text)
{
    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();
    return document.getLastParseError().isEmpty() ? std::move (element) : nullptr;
}
} // namespace

bool isGuardedXmlText (const juce::String& text, const XmlLimits& limits)
{
    if ((juce::int64) text.getNumBytesAsUTF8() > limits.maxBytes)
        return false;

    return XmlTextGuard (text.toRawUTF8(), limits).passes();
}

std::unique_ptr<juce::XmlElement> parseGuardedXml (const juce::String& text, const XmlLimits& limits)
{
    if (! isGuardedXmlText (text, limits))
        return {};

    return parseCheckedText (text);
}

std::unique_ptr<juce::XmlElement> parseGuardedXml (const char* utf8, size_t numBytes, const XmlLimits& limits)
{
    if (utf8 == nullptr || numBytes == 0 || numBytes > (size_t) limits.maxBytes)
        return {};

    // Text that is not UTF-8 is refused (the framework asserts on it).
    if (! juce::CharPointer_UTF8::isValidString (utf8, (int) numBytes))
        return {};

    return parseGuardedXml (juce::String::fromUTF8 (utf8, (int) numBytes), limits);
}

bool readBoundedRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    const auto path = file.getFullPathName();
    if (! juce::File::isAbsolutePath (path))
        return false;

    // Looked at before it is opened, so no device is ever opened; then opened without waiting
    // (a pipe swapped in meanwhile would block an ordinary open until someone writes into it)
    // and looked at again through the open descriptor, which is what is read.
    struct stat before {};
    if (::stat (path.toRawUTF8(), &before) != 0 || ! S_ISREG (before.st_mode) || (juce::int64) before.st_size > maxBytes)
        return false;

    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    struct stat info {};
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maxBytes;
    if (ok)
    {
        // A file that grows while it is read is still cut at one byte past the cap.
        bytes.setSize ((size_t) info.st_size + 1);
        size_t filled = 0;
        while (ok && filled < bytes.getSize())
        {
            const auto got = ::read (fd, static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled);
            if (got < 0)
                ok = errno == EINTR;
            else if (got == 0)
                break;
            else
                filled += (size_t) got;
        }
        ok = ok && (juce::int64) filled <= maxBytes;
        bytes.setSize (filled);
    }

    ::close (fd);
    return ok;
}

std::unique_ptr<juce::XmlElement> readGuardedXmlFile (const juce::File& file, const XmlLimits& limits)
{
    juce::MemoryBlock bytes;
    if (! readBoundedRegularFile (file, limits.maxBytes, bytes))
        return {};

    return parseGuardedXml (static_cast<const char*> (bytes.getData()), bytes.getSize(), limits);
}
