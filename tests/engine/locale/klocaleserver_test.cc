/*
 * Tests the locale server, which loads spreadsheet tables of IDs and texts and answers lookups by
 * ID. The fixture registers the locale classes, points the tables assign at a temp folder, and
 * creates and opens the server at its fixed path. Each test writes workbooks there with the
 * spreadsheet writer, adds them by assign path, and checks the texts and log lines; the death
 * tests check the fatal errors.
 */
#include "locale/klocaleserver.h"
#include "locale/klocaleclasses.h"
#include "kernel/kfileserver2.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kspreadsheetwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class kLocaleServerTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        // Muted, yet the tests below still read this log's text through GetText and Contains.
        kernel.log.Mute();
        kAddModules(kernel.Get(), kLocaleClasses);
        // AddLocaleTable names files as tables:<name>; this assign makes those names resolve into
        // the temp folder.
        kFileServer2::Instance()->SetAssign("tables", dir.Path().c_str());
        server = static_cast<kLocaleServer*>(kernel->New("klocaleserver", "/sys/servers/locale"));
        ASSERT_TRUE(server->Open());
    }

    /// Writes tables:<name> holding one worksheet with the given rows.
    void WriteTable(const char* name, const std::vector<std::vector<std::string>>& rows)
    {
        kSpreadsheetWriter w;
        w.Sheet("Texts");
        for (const auto& row : rows) {
            w.Row(row);
        }
        // A failed save aborts only this helper; the calling test goes on.
        ASSERT_TRUE(w.Save(dir / name));
    }

    kTestTempDir dir;
    kLocaleServer* server = nullptr;
};

TEST_F(kLocaleServerTest, IsTheSingletonAtItsPath)
{
    EXPECT_EQ(server, kLocaleServer::Instance());
    EXPECT_STREQ("kLocaleServer", server->GetClass()->GetProperName());
    EXPECT_TRUE(server->IsA(kernel->FindClass("kroot")));
}

TEST_F(kLocaleServerTest, TextsAreFoundByIdAcrossTables)
{
    // The two tables put the ID column at different positions, so it is found by its title. The
    // cell's backslash-t and backslash-n come back as a real tab and newline, and the two-byte
    // sequence in menu_quit comes back as one byte.
    WriteTable("menu.xml", {{"Comment", "ID", "Text"},
                            {"title", "menu_start", "Start"},
                            {"", "menu_quit", "Beenden \xc3\xa4"},
                            {"", "menu_tab", "Name\\tScore\\nLine2"}});
    WriteTable("game.xml", {{"ID", "Text"}, {"game_over", "Game over"}});
    server->AddLocaleTable("tables:menu.xml");
    server->AddLocaleTable("tables:game.xml");

    EXPECT_STREQ("Start", server->GetLocaleText("menu_start"));
    EXPECT_STREQ("Beenden \xe4", server->GetLocaleText("menu_quit"));
    EXPECT_STREQ("Name\tScore\nLine2", server->GetLocaleText("menu_tab"));
    EXPECT_STREQ("Game over", server->GetLocaleText("game_over"));
    // A found ID logs no warning.
    EXPECT_FALSE(kernel.log.Contains("WARNING"));

    // Closing keeps the tables.
    server->Close();
    ASSERT_TRUE(server->Open());
    EXPECT_STREQ("Start", server->GetLocaleText("menu_start"));
}

TEST_F(kLocaleServerTest, MissingIdsWarnEachTimeAndKeepTheirOwnText)
{
    WriteTable("t.xml", {{"ID", "Text"}, {"known", "Known"}});
    server->AddLocaleTable("tables:t.xml");

    // The pointer is kept to show that a later miss does not overwrite its text.
    const char* first = server->GetLocaleText("nosuch_a");
    EXPECT_STREQ("Localize: nosuch_a", first);
    EXPECT_STREQ("Localize: nosuch_b", server->GetLocaleText("nosuch_b"));
    // A text handed out for one missing id never turns into another's.
    EXPECT_STREQ("Localize: nosuch_a", first);
    // A repeated miss hands back the same pointer.
    EXPECT_EQ(first, server->GetLocaleText("nosuch_a"));

    const std::string& log = kernel.log.GetText();
    const std::string warning = "WARNING: kLocaleServer: Not found ID 'nosuch_a'!\n";
    const size_t once = log.find(warning);
    ASSERT_NE(std::string::npos, once);
    // Searching past the first hit finds a second warning, one for each lookup of nosuch_a.
    EXPECT_NE(std::string::npos, log.find(warning, once + 1));
}

TEST_F(kLocaleServerTest, SameFileTwiceIsSkipped)
{
    WriteTable("t.xml", {{"ID", "Text"}, {"a", "A"}});
    server->AddLocaleTable("tables:t.xml");
    // Cleared so the log holds only what the second add writes.
    kernel.log.Clear();
    server->AddLocaleTable("tables:t.xml");
    EXPECT_EQ("kLocaleServer::AddLocaleTable(): file 'tables:t.xml' already added skip it now.\n",
              kernel.log.GetText());
    EXPECT_STREQ("A", server->GetLocaleText("a"));
}

TEST_F(kLocaleServerTest, OnlyTheFirstWorksheetIsRead)
{
    kSpreadsheetWriter w;
    w.Sheet("One").Row({"ID", "Text"}).Row({"a", "A"});
    w.Sheet("Two").Row({"ID", "Text"}).Row({"b", "B"});
    ASSERT_TRUE(w.Save(dir / "two.xml"));
    server->AddLocaleTable("tables:two.xml");
    EXPECT_TRUE(kernel.log.Contains("File 'tables:two.xml' contain more than one table, reading only the first one."));
    EXPECT_STREQ("A", server->GetLocaleText("a"));
    // b is only in the second sheet, so its lookup falls back to the placeholder.
    EXPECT_STREQ("Localize: b", server->GetLocaleText("b"));
}

using kLocaleServerDeathTest = kLocaleServerTest;

TEST_F(kLocaleServerDeathTest, RepeatedIdsAreFatal)
{
    WriteTable("a.xml", {{"ID", "Text"}, {"x", "1"}});
    WriteTable("b.xml", {{"ID", "Text"}, {"y", "2"}, {"x", "3"}});
    WriteTable("c.xml", {{"ID", "Text"}, {"z", "1"}, {"z", "2"}});
    server->AddLocaleTable("tables:a.xml");
    // Each EXPECT_DEATH runs its statement in a child process, so the parent's server still holds
    // only a.xml for the next check. b.xml repeats an ID from an earlier file, and c.xml repeats
    // one within itself.
    EXPECT_DEATH(server->AddLocaleTable("tables:b.xml"), "kLocaleServer::Open\\(\\): ID 'x' is not unique!");
    EXPECT_DEATH(server->AddLocaleTable("tables:c.xml"), "ID 'z' is not unique!");
}

TEST_F(kLocaleServerDeathTest, UnusableTablesAreFatal)
{
    WriteTable("noid.xml", {{"Key", "Text"}, {"a", "A"}});
    // A workbook with no worksheet; nodata.xml has a worksheet with no rows.
    ASSERT_TRUE(kSpreadsheetWriter().Save(dir / "nosheet.xml"));
    WriteTable("nodata.xml", {});
    EXPECT_DEATH(server->AddLocaleTable("tables:noid.xml"), "invalid column title 'ID'");
    EXPECT_DEATH(server->AddLocaleTable("tables:nosheet.xml"),
                 "kLocaleServer::Open\\(\\): File 'tables:nosheet.xml' don't contain tables.");
    EXPECT_DEATH(server->AddLocaleTable("tables:nodata.xml"),
                 "kLocaleServer::Open\\(\\): File 'tables:nodata.xml' table 1 don't contain data!");
    EXPECT_DEATH(server->AddLocaleTable("tables:nosuch.xml"), "failed to open file");
}

TEST_F(kLocaleServerDeathTest, LookupOnAClosedServerAsserts)
{
    server->Close();
    EXPECT_DEATH(server->GetLocaleText("a"), "");
}

} // namespace
