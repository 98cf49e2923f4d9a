#pragma once
// A fresh database for each test suite, and the connection and transactions a test uses.

#include "core/QStringPrinter.h"
#include "platform/fb/Fb.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class GridDb : public ::testing::Test
{
protected:
    void SetUp() override;

    // Fills the suite's database once, the first time a test of the suite runs.
    virtual void seed() {}

    // Runs one statement in its own committed write.
    void exec(const QString& sql);
    // Inserts `count` rows named PREFIX000000, PREFIX000001... in one statement.
    void insertNumbered(const QString& table, const QString& prefix, int count);
    // The name insertNumbered gives the i-th row: PREFIX000042.
    static QString numberedName(const QString& prefix, int i);

    fb::Connection db;
    fb::Transaction reading{db, "Transaction"};
    fb::Transaction update{db, "Trans_Update"};
};
