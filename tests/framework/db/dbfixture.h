#ifndef TOLL_TEST_DB_DBFIXTURE_H
#define TOLL_TEST_DB_DBFIXTURE_H
//------------------------------------------------------------------------------
/**
    A kernel whose "data:" assign is a temporary folder and an open database
    server, for the database tests. Save writes a spreadsheet as
    "data:tables/<name>.xml"; WriteSampleDb writes the database "db" most
    tests read.
*/
#include "db/server.h"
#include "foundation/ptr.h"
#include "kernel/kfileserver2.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kdbtablewriter.h"
#include "content/kspreadsheetwriter.h"

#include <gtest/gtest.h>

#include <string>

class DbFixture : public ::testing::Test
{
protected:
    DbFixture()
    {
        this->kernel.log.Mute();
        kFileServer2::Instance()->SetAssign("data", this->dir.Path().c_str());
        this->dir.MakeDir("tables");
        this->server.Create();
        this->server->Open();
    }
    ~DbFixture() override
    {
        if (this->server->IsOpen()) {
            this->server->Close();
        }
    }

    void Save(const kSpreadsheetWriter& w, const std::string& name)
    {
        ASSERT_TRUE(w.Save(this->dir / ("tables/" + name + ".xml")));
    }

    /// The tables "NPC" (every type, an instance column, an empty cell) and
    /// "Bullet" in the database "db".
    void WriteSampleDb()
    {
        kSpreadsheetWriter w;
        kDbTableWriter::Table(w, "NPC",
                              {{"Id", "string"},
                               {"Health", "int", true},
                               {"Speed", "float"},
                               {"Hostile", "bool"},
                               {"Offset", "vector3"},
                               {"Colour", "vector4", true},
                               {"Graphics", "string"}});
        w.Row({"Luftmine", "10", "2.5", "yes", "1 2 3", "0.5, 0.25, 1, 1", "npc/mine"});
        w.Row({"Kraehe", "", "4", "nein", "0,0,1", "1 1 1 1", "npc/crow"});
        kDbTableWriter::Table(w, "Bullet", {{"Id", "string"}, {"Damage", "int"}});
        w.Row({"PlayerRakete", "30"});
        this->Save(w, "db");
        ASSERT_TRUE(this->server->OpenDatabase("db"));
    }

    kTestKernel kernel;
    kTestTempDir dir;
    Ptr<Db::Server> server;
};

#endif
