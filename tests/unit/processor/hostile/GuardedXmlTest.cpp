/*
 * Checks the guarded XML reader against a table of small documents and against the shared hostile
 * fixtures. The first test runs both isGuardedXmlText and parseGuardedXml on each case, and
 * compares every accepted tree with juce::parseXML. The second test times each refusal and feeds
 * raw byte buffers through the overload that takes a pointer and a length.
 */
#include "processor/GuardedXml.h"
#include "tests/support/HostileXml.h"
#include "tests/support/ThreadCpuTime.h"

#include <gtest/gtest.h>

namespace
{
// The three values match the boundary cases below: R around two nested a elements is three levels
// deep; R with two attributes, eight children and one text node is 12 nodes; and 6 bytes before
// the value, 391 x and 3 bytes after make 400 bytes.
constexpr XmlLimits smallLimits { 3, 12, 400 };

juce::String nested (int depth)
{
    // Opens every level first and then closes them all, so nested (2) gives <a><a></a></a>, which
    // is three levels once it is wrapped in R.
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}
} // namespace

// What the framework's writer produces, and the plain XML a person might write by hand, passes
// and parses exactly as the framework alone would parse it; anything outside that subset, or
// past a limit, is refused. The limits hold to the element, node and byte.
TEST (GuardedXml, PassesPlainDocumentsUpToEachLimitAndRefusesTheRest)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool passes;
    };
    // Each passing boundary case has a failing neighbour one level, one node or one byte past it,
    // so an off-by-one in any limit flips a result.
    const Case cases[] = {
        { "declaration, comments, instruction", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c -->\n<?pi x?><R a=\"1\"/>", true },
        { "predefined and numeric references", "<R a=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x1F600;\">x &amp; y</R>", true },
        { "single quotes, spaces around =", "<R a = 'x\"y' b='2'  ></R >", true },
        { "character data and a comment inside", "<R><![CDATA[<not> &markup;]]><!-- <x> --></R>", true },
        { "text after the root is never read", "<R/><<<&bogus;", true },
        { "at the depth limit", "<R>" + nested (2) + "</R>", true },
        { "one level deeper", "<R>" + nested (3) + "</R>", false },
        { "at the node limit", "<R a='1' b='2'><c/><c/><c/><c/><c/><c/><c/><c/>text</R>", true },
        { "one node more", "<R a='1' b='2'><c/><c/><c/><c/><c/><c/><c/><c/><c/>text</R>", false },
        { "at the byte limit", "<R a=\"" + juce::String::repeatedString ("x", 400 - 9) + "\"/>", true },
        { "one byte more", "<R a=\"" + juce::String::repeatedString ("x", 400 - 8) + "\"/>", false },
        { "document type", "<!DOCTYPE R><R/>", false },
        { "document type after a comment", "<!-- x --><!DOCTYPE R><R/>", false },
        { "entity declaration inside", "<R><!ENTITY a \"b\"></R>", false },
        { "named entity", "<R a=\"&a;\"/>", false },
        { "named entity in text", "<R>&nbsp;</R>", false },
        { "character zero", "<R a=\"&#0;\"/>", false },
        { "surrogate", "<R a=\"&#xD800;\"/>", false },
        { "beyond Unicode", "<R a=\"&#x110000;\"/>", false },
        { "reference without end", "<R a=\"&#12\"/>", false },
        { "less-than in a value", "<R a=\"<\"/>", false },
        { "value without quotes", "<R a=1/>", false },
        { "attribute without a space", "<R a='1'b='2'/>", false },
        { "unterminated comment", "<R><!-- </R>", false },
        { "unterminated character data", "<R><![CDATA[ </R>", false },
        { "cut before the end tag", "<R><c/>", false },
        { "cut inside a value", "<R a=\"x", false },
        { "gap after <", "< R/>", false },
        { "no root", "just text", false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
    {
        // The check and the parser are held to the same verdict on every case, so neither can
        // accept text that the other refuses.
        EXPECT_EQ (isGuardedXmlText (c.text, smallLimits), c.passes) << c.what;
        const auto guarded = parseGuardedXml (c.text, smallLimits);
        if (c.passes)
        {
            const auto plain = juce::parseXML (c.text);
            ASSERT_NE (plain, nullptr) << c.what;
            ASSERT_NE (guarded, nullptr) << c.what;
            // With false, attribute order counts, so the guarded tree must match juce::parseXML
            // attribute for attribute and in the same order.
            EXPECT_TRUE (guarded->isEquivalentTo (plain.get(), false)) << c.what;
        }
        else
        {
            EXPECT_EQ (guarded, nullptr) << c.what;
        }
    }
}

// Every hostile class is refused at once, whatever the limits allow otherwise, and bytes that
// are not UTF-8 or run past the cap never reach the parser.
TEST (GuardedXml, HostileClassesAreRefusedInLinearTime)
{
    for (const auto& fixture : hostile_xml::textFixtures ("Lofteris", "<?xml version=\"1.0\"?><Lofteris a=\"1\"/>"))
    {
        const ThreadCpuStopwatch cpu;
        EXPECT_EQ (parseGuardedXml (fixture.text, xml_limits::state), nullptr) << fixture.what;
        // A refusal reached only after heavy work would still return nullptr, so this bound on
        // each fixture is the only thing that catches it.
        EXPECT_LT (cpu.elapsedMs(), 500.0) << fixture.what;
    }

    const char notUtf8[] = "<R a=\"\xff\xfe\"/>";
    // The bytes 0xFF and 0xFE never occur in valid UTF-8. Subtracting 1 from sizeof leaves out the
    // terminating NUL, so the length passed covers exactly the document's bytes.
    EXPECT_EQ (parseGuardedXml (notUtf8, sizeof (notUtf8) - 1, xml_limits::state), nullptr);
    const char good[] = "<R a=\"1\"/>";
    EXPECT_NE (parseGuardedXml (good, sizeof (good) - 1, xml_limits::state), nullptr);
    // sizeof (good) is 11 with the NUL, so the cap here is 9 bytes against a 10-byte document, one
    // byte over, and the text that just passed is refused.
    EXPECT_EQ (parseGuardedXml (good, sizeof (good) - 1, XmlLimits { 4, 4, (juce::int64) sizeof (good) - 2 }), nullptr);
}
