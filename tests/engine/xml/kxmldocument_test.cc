/*
 * Tests kXmlLoadDocument and kXmlErrorText on files reached through a file server assign: a parsed
 * tree, the name the document keeps, very long lines, reloading into the same document, and
 * failures. A missing file fails without logging, an empty file fails with no parse error set, and
 * a malformed one logs the file name and line.
 */
#include "xml/kxmldocument.h"
#include "kernel/kfileserver2.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

namespace
{

class kXmlDocumentTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        kernel.log.Mute();
        // The assign "xmltest" maps to the temporary folder, so loads go through the file server.
        kFileServer2::Instance()->SetAssign("xmltest", dir.Path().c_str());
    }

    kTestTempDir dir;
    TiXmlDocument doc;
};

TEST_F(kXmlDocumentTest, LoadsThroughAssigns)
{
    dir.Write("level.xml", "<?xml version=\"1.0\"?>\n<level name=\"one\">\n  <item x=\"1\"/>\n</level>\n");
    ASSERT_TRUE(kXmlLoadDocument(doc, "xmltest:level.xml"));
    // The document keeps the name exactly as it was passed, with the assign unexpanded.
    EXPECT_STREQ("xmltest:level.xml", doc.Value());
    const TiXmlElement* level = doc.FirstChildElement("level");
    ASSERT_NE(nullptr, level);
    EXPECT_STREQ("one", level->Attribute("name"));
    EXPECT_NE(nullptr, level->FirstChildElement("item"));
}

TEST_F(kXmlDocumentTest, LinesOfAnyLengthAreReadWhole)
{
    // Far beyond any line buffer: one attribute and the element behind it.
    const std::string longValue(50000, 'v');
    // A 50000-character attribute, with an element behind it to show parsing continues past it.
    dir.Write("long.xml", "<root a=\"" + longValue + "\"><after/></root>");
    ASSERT_TRUE(kXmlLoadDocument(doc, "xmltest:long.xml"));
    const TiXmlElement* root = doc.FirstChildElement("root");
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(longValue, root->Attribute("a"));
    EXPECT_NE(nullptr, root->FirstChildElement("after"));
}

TEST_F(kXmlDocumentTest, LoadingClearsTheEarlierDocument)
{
    dir.Write("a.xml", "<a/>");
    dir.Write("b.xml", "<b/>");
    ASSERT_TRUE(kXmlLoadDocument(doc, "xmltest:a.xml"));
    ASSERT_TRUE(kXmlLoadDocument(doc, "xmltest:b.xml"));
    // The second load leaves nothing of the first document.
    EXPECT_EQ(nullptr, doc.FirstChildElement("a"));
    EXPECT_NE(nullptr, doc.FirstChildElement("b"));
}

TEST_F(kXmlDocumentTest, MissingFileFailsQuietly)
{
    EXPECT_FALSE(kXmlLoadDocument(doc, "xmltest:nosuch.xml"));
    EXPECT_TRUE(doc.Error());
    EXPECT_EQ(TiXmlBase::TIXML_ERROR_OPENING_FILE, doc.ErrorId());
    // The log stays empty: the failure is only in the document's error state.
    EXPECT_EQ("", kernel.log.GetText());
}

TEST_F(kXmlDocumentTest, EmptyFileFailsWithoutAnError)
{
    dir.Write("empty.xml", "");
    EXPECT_FALSE(kXmlLoadDocument(doc, "xmltest:empty.xml"));
    // An empty file returns false, but sets no parse error.
    EXPECT_FALSE(doc.Error());
}

TEST_F(kXmlDocumentTest, MalformedFileIsReportedWithFileAndLine)
{
    // CRLF line endings, with a mismatched closing tag on the third line.
    dir.Write("bad.xml", "<root>\r\n  <a/>\r\n  <b attr=\"1\"></c>\r\n</root>\r\n");
    EXPECT_FALSE(kXmlLoadDocument(doc, "xmltest:bad.xml"));
    EXPECT_TRUE(doc.Error());
    // CRLF counts as one line break, so the error is on row 3.
    EXPECT_EQ(3, doc.ErrorRow());
    EXPECT_TRUE(kernel.log.Contains("'xmltest:bad.xml'")) << kernel.log.GetText();
    EXPECT_TRUE(kernel.log.Contains("line 3:")) << kernel.log.GetText();
    EXPECT_EQ(0, kXmlErrorText(doc).IndexOf("line 3: ", 0));
}

} // namespace
