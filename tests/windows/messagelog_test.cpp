// The program's warnings reach its log file, and everything still reaches the output it had.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <thread>

#include "platform/system/files.h"
#include "platform/ui/messagelog.h"
#include "tests/support/tempdir.h"

// Enabled from info upwards, so Qt itself lets the info message through and its absence from the
// file is the log's choice. "velorox.other" begins with the same letters as "veloro.fetch" but has
// no dot after them, which catches a comparison of the bare prefix.
Q_LOGGING_CATEGORY(testFetchLog, "veloro.fetch", QtInfoMsg)
Q_LOGGING_CATEGORY(testQtLog, "qt.network.ssl", QtInfoMsg)
Q_LOGGING_CATEGORY(testOtherLog, "velorox.other", QtInfoMsg)

namespace veloro {
namespace {

// A Qt message handler is a plain function and cannot carry the fixture with it, so it finds the
// running test's list here. Null between tests, when messages are dropped.
QStringList* recorded = nullptr;

void recordMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (recorded) recorded->append(QString::fromUtf8(context.category ? context.category : "") + ": " + message);
}

class MessageLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorded = &output;
        // Installed before a test creates its MessageLog, so this is the handler the log finds and
        // passes messages on to.
        before = qInstallMessageHandler(recordMessage);
    }
    void TearDown() override {
        qInstallMessageHandler(before);
        recorded = nullptr;
    }
    std::string logText() const { return readWholeFile(dir.file("veloro/log.txt")); }

    test::TempDir dir;
    QStringList output;
    QtMessageHandler before = nullptr;
};

TEST_F(MessageLogTest, TheProgramsWarningsGoToTheFileAndEverythingToTheOutputAsBefore) {
    {
        // Lives in a block of its own, so it is gone before the file is read and before the last
        // message below.
        MessageLog log(dir.file("veloro"));
        qCWarning(testFetchLog, "http://127.0.0.1:9/ads/ksqd.html failed after 1 ms: Couldn't connect to server");
        qCCritical(testFetchLog, "a critical one");
        qCInfo(testFetchLog, "column page completed");
        qCWarning(testQtLog, "a warning of the toolkit's");
        qCWarning(testOtherLog, "a category that only starts alike");
        qWarning("a warning without a category");
        // Joined at once, so the message is in before the log goes away, and no two threads append
        // to the list together.
        std::thread([] { qCWarning(testFetchLog, "from another thread"); }).join();
    }
    const std::string text = logText();
    // The search starts at the Z just before the category; what stands ahead of it in the line may
    // differ from run to run.
    EXPECT_NE(text.find("Z veloro.fetch: http://127.0.0.1:9/ads/ksqd.html failed after 1 ms: Couldn't connect to server\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("Z veloro.fetch: a critical one\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Z veloro.fetch: from another thread\n"), std::string::npos) << text;
    for (const char* absent : {"column page completed", "toolkit's", "starts alike", "without a category"}) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in\n" << text;
    }
    // One for each message above: three that also reach the file and four that do not.
    EXPECT_EQ(output.size(), 7) << output.join('\n').toStdString();
    EXPECT_TRUE(output.contains("veloro.fetch: column page completed"));
    EXPECT_TRUE(output.contains("default: a warning without a category"));

    // Once it is gone, the handler before it has the messages again, and the file no more.
    qCWarning(testFetchLog, "after the log");
    EXPECT_EQ(output.size(), 8);
    EXPECT_EQ(logText().find("after the log"), std::string::npos);
}

TEST_F(MessageLogTest, AFolderThatCannotBeWrittenCostsNothing) {
    // A plain file where the log wants its folder, so the folder cannot be made. The message must
    // still reach the output, with no complaint of the log's own beside it, and the file must keep
    // its content.
    ASSERT_TRUE(writeFileAtomically(dir.file("veloro"), "in the way"));
    MessageLog log(dir.file("veloro"));
    qCWarning(testFetchLog, "still said");
    EXPECT_EQ(output, QStringList{"veloro.fetch: still said"});
    EXPECT_EQ(readWholeFile(dir.file("veloro")), "in the way");
}

}  // namespace
}  // namespace veloro
