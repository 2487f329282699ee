// The updater's window and steps, with a stand-in for the package system and for the desktop.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "tests/support/control.h"
#include "tests/support/recordingservices.h"
#include "tests/support/tempdir.h"
#include "tools/update/aptupgrade.h"
#include "tools/update/updater.h"
#include "tools/update/updatetexts.h"

namespace veloro {
namespace {

const std::string kFolder = VELORO_PROGRAM_FOLDER;
const std::string kWebsite = "https://www.veloro.example/download/";


// The package system as the test drives it.
class ScriptedUpgrade : public PackageUpgrade {
public:
    // Each package name asked for, in order, so a test can tell both which package was upgraded
    // and how often it was requested.
    QStringList started;
    void start(const QString& package) override { started << package; }
    // The tests look at the window right after this returns, so the updater has to react within
    // the emit and not through a queued connection.
    void report(Step step, int percent) { emit progress(step, percent); }
    void end(Outcome outcome) { emit finished(outcome, QStringLiteral("apt said so")); }
};

struct UpdaterRun {
    test::RecordingServices system;
    ScriptedUpgrade* upgrade = nullptr;
    int upgradesMade = 0;
    std::unique_ptr<Updater> updater;

    UpdaterRun(QString package, Language language = Language::SimplifiedChinese, std::string website = kWebsite) {
        // The first part answers which package owns a file. The updater has to ask about the
        // program's own executable, and an empty answer means that no package owns it.
        Updater::Parts parts{[package](const QString& file) {
                                 EXPECT_EQ(file.toStdString(), kFolder + "/veloro");
                                 return package;
                             },
                             [this] {
                                 // The updater takes ownership of the upgrade; the raw pointer is
                                 // kept only to drive it and is valid no longer than the updater
                                 // keeps the object. It stays null when no upgrade is asked for.
                                 // The lambda captures this, so an UpdaterRun must stay where it
                                 // was built.
                                 ++upgradesMade;
                                 auto made = std::make_unique<ScriptedUpgrade>();
                                 upgrade = made.get();
                                 return made;
                             }};
        updater = std::make_unique<Updater>(kFolder, website, language, system, parts);
        updater->start();
    }
    UpdateWindow& window() { return updater->window(); }
    QProgressBar* bar() { return test::control<QProgressBar>(&window(), "进度条"); }
    TransparentLabel* status() { return test::control<TransparentLabel>(&window(), "状态标签"); }
    PictureButton* ok() { return test::control<PictureButton>(&window(), "确定按钮"); }
};

class UpdaterInLanguage : public ::testing::TestWithParam<Language> {};

TEST_P(UpdaterInLanguage, ShowsThePackageSystemsStepAndProgressInTheLanguage) {
    const Language language = GetParam();
    UpdaterRun run(QStringLiteral("veloro"), language);
    ASSERT_NE(run.upgrade, nullptr);
    EXPECT_EQ(run.upgrade->started, QStringList{"veloro"});
    UpdateWindow& w = run.window();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), qtext(updatetexts::kTitle[language]));
    EXPECT_EQ(test::control<TransparentLabel>(&w, "标题标签")->text(), qtext(updatetexts::kTitle[language]));

    struct {
        PackageUpgrade::Step step;
        int percent;
        const LanguageTexts& text;
    } const steps[] = {{PackageUpgrade::Step::Checking, 12, updatetexts::kChecking},
                       {PackageUpgrade::Step::Downloading, 45, updatetexts::kDownloading},
                       {PackageUpgrade::Step::Installing, 81, updatetexts::kInstalling}};
    // The percentages rise from step to step (12, 45, 81), so each one moves the bar and can be
    // read back exactly; a smaller one would meet the rule checked further down.
    for (const auto& s : steps) {
        run.upgrade->report(s.step, s.percent);
        EXPECT_EQ(run.bar()->value(), s.percent);
        EXPECT_EQ(run.status()->text(), qtext(s.text[language]));
    }
    EXPECT_TRUE(run.ok()->isHidden()) << "nothing to confirm while the upgrade runs";
    EXPECT_TRUE(run.bar()->isVisible());
    run.upgrade->report(PackageUpgrade::Step::Installing, 70);
    EXPECT_EQ(run.bar()->value(), 81) << "the bar never runs back";
    EXPECT_TRUE(run.system.programsStarted.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, UpdaterInLanguage,
                         ::testing::Values(Language::SimplifiedChinese, Language::TraditionalChinese, Language::English));

TEST(Updater, AnUpgradeStartsTheNewVersionAtOnce) {
    UpdaterRun run(QStringLiteral("veloro"));
    // The spy is attached after start() has run, so it counts only what the end of the upgrade
    // sets off.
    QSignalSpy done(run.updater.get(), &Updater::done);
    run.upgrade->end(PackageUpgrade::Outcome::Upgraded);
    EXPECT_EQ(run.system.programsStarted, std::vector<std::string>{kFolder + "/veloro"});
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(run.bar()->value(), 100);
    EXPECT_FALSE(run.window().isVisible()) << "the new version takes over";
}

TEST(Updater, NothingNewerOrAFailureIsToldAndTheVersionThereStartsOnceConfirmed) {
    struct {
        PackageUpgrade::Outcome outcome;
        const LanguageTexts& text;
    } const cases[] = {{PackageUpgrade::Outcome::NothingNewer, updatetexts::kNothingNewer},
                       {PackageUpgrade::Outcome::Failed, updatetexts::kFailed}};
    // An outcome is final for its updater, so each case gets a new run.
    for (const auto& c : cases) {
        UpdaterRun run(QStringLiteral("veloro"), Language::English);
        QSignalSpy done(run.updater.get(), &Updater::done);
        // Puts the downloading text in the label first, so the outcome's message has to replace a
        // step that was really showing.
        run.upgrade->report(PackageUpgrade::Step::Downloading, 30);
        run.upgrade->end(c.outcome);
        UpdateWindow& w = run.window();
        EXPECT_EQ(run.status()->text(), qtext(c.text[Language::English]));
        EXPECT_TRUE(run.system.programsStarted.empty()) << "the user reads the message first";
        run.upgrade->report(PackageUpgrade::Step::Installing, 90);
        EXPECT_EQ(run.status()->text(), qtext(c.text[Language::English])) << "a late step does not hide the outcome";
        ASSERT_TRUE(run.ok()->isVisible());
        QTest::mouseClick(run.ok(), Qt::LeftButton);
        // The second click reaches a window that the first one has already closed. The button
        // therefore has to outlive the closing, and the confirmation has to count once.
        QTest::mouseClick(run.ok(), Qt::LeftButton);
        EXPECT_EQ(run.system.programsStarted, std::vector<std::string>{kFolder + "/veloro"}) << "started once";
        EXPECT_EQ(done.count(), 1);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST(Updater, TheWindowStaysUntilThePackageSystemHasFinishedThenClosingConfirms) {
    UpdaterRun run(QStringLiteral("veloro"));
    // The upgrade has been running since the constructor, so this close has to be refused.
    run.window().close();
    EXPECT_TRUE(run.window().isVisible()) << "closing half way would leave the package system alone";
    run.upgrade->end(PackageUpgrade::Outcome::Failed);
    // Return does the same as the confirm button once the outcome is known.
    QTest::keyClick(&run.window(), Qt::Key_Return);
    EXPECT_EQ(run.system.programsStarted, std::vector<std::string>{kFolder + "/veloro"});
    // Return has already confirmed, so closing now must not start the program a second time.
    run.window().close();
    EXPECT_EQ(run.system.programsStarted.size(), 1u);
}

TEST(Updater, AFolderOfNoPackageSendsTheUserToTheWebSite) {
    // The empty name is what stands for "no package". The second part is then never called, so
    // run.upgrade stays null and must not be used in this test.
    UpdaterRun run(QString(), Language::TraditionalChinese);
    EXPECT_EQ(run.upgradesMade, 0) << "no package system for a folder that is no package's";
    EXPECT_EQ(run.system.linksOpened, std::vector<std::string>{kWebsite});
    // Only the beginning is compared: the message and the address come first, and more text may
    // follow them.
    EXPECT_TRUE(run.status()->text().startsWith(qtext(updatetexts::kWebsite[Language::TraditionalChinese]) +
                                                QString::fromStdString(kWebsite)));
    EXPECT_TRUE(run.system.programsStarted.empty());
    EXPECT_TRUE(run.bar()->isHidden()) << "no upgrade, no progress";
    QTest::mouseClick(run.ok(), Qt::LeftButton);
    EXPECT_EQ(run.system.programsStarted, std::vector<std::string>{kFolder + "/veloro"});
}

TEST(Updater, AWebSiteThatIsNoWebAddressIsNotOpened) {
    // Two addresses with other schemes and one empty one. Only the opening is left out: with no
    // upgrade to wait for, the confirm button is there at once.
    for (const std::string website : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        UpdaterRun run(QString(), Language::English, website);
        EXPECT_TRUE(run.system.linksOpened.empty()) << website;
        EXPECT_TRUE(run.ok()->isVisible()) << "the version there still starts once confirmed";
    }
}

TEST(AptStatusLines, ReadAptsDownloadAndInstallProgress) {
    struct {
        const char* line;
        bool ok, installing;
        double percent;
    } const cases[] = {
        {"dlstatus:1:20.5:Retrieving file 1 of 2", true, false, 20.5},
        {"pmstatus:veloro:62.5:Unpacking veloro (amd64)", true, true, 62.5},
        {"pmstatus:dpkg-exec:0:Running dpkg", true, true, 0},
        {"dlstatus:1:100:Retrieving file 2 of 2: with a colon", true, false, 100},
        {"pmerror:veloro:50:trouble", false, false, 0},
        {"dlstatus:1:120:beyond the end", false, false, 0},
        {"dlstatus:1:-3:before the start", false, false, 0},
        {"dlstatus:1:many:not a number", false, false, 0},
        {"dlstatus:1:50", false, false, 0},
        {"Get:1 http://127.0.0.1:8732/repo stable InRelease", false, false, 0},
        {"", false, false, 0},
    };
    for (const auto& c : cases) {
        AptUpgrade::StatusLine status;
        EXPECT_EQ(AptUpgrade::parseStatusLine(c.line, status), c.ok) << c.line;
        // For a refused line only the return value counts; what is left in status is not laid
        // down.
        if (!c.ok) continue;
        EXPECT_EQ(status.installing, c.installing) << c.line;
        EXPECT_DOUBLE_EQ(status.percent, c.percent) << c.line;
    }
}

TEST(OwningPackage, NamesThePackageOfAnInstalledFileAndNoneForOthers) {
    // Asks the real package database, so this test needs a system where dpkg is itself an
    // installed package.
    EXPECT_EQ(owningPackage(QStringLiteral("/usr/bin/dpkg")), QStringLiteral("dpkg"));
    // The process id keeps test runs that go on at the same time from sharing the file.
    const auto loose = std::filesystem::temp_directory_path() / ("veloro-update-test-" + std::to_string(getpid()));
    std::ofstream(loose) << "x";
    EXPECT_EQ(owningPackage(QString::fromStdString(loose.string())), QString());
    std::filesystem::remove(loose);
    // An unknown package has an empty version and no error. The upgrade tests below rely on it:
    // the version is empty before and after, which counts as unchanged.
    EXPECT_EQ(installedVersion(QStringLiteral("no-such-package-veloro")), QString());
    EXPECT_FALSE(installedVersion(QStringLiteral("dpkg")).isEmpty());
}

}  // namespace
}  // namespace veloro

namespace veloro {
namespace {

// apt through pkexec, with a stand-in for pkexec on PATH that records its arguments and plays
// apt's status lines.
class AptThroughPkexec : public ::testing::Test {
protected:
    void SetUp() override {
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(bin_.path()) + ":" + savedPath_);
    }
    void TearDown() override { qputenv("PATH", savedPath_); }

    // Writes a pkexec that stores its arguments one to a line and then runs body. Each run
    // overwrites the arguments file, so it tells of the last run only. The temporary stream is
    // closed at the end of its statement, which matters because Linux refuses to execute a file
    // that is still open for writing.
    void standIn(const std::string& body) {
        const std::string file = bin_.file("pkexec");
        std::ofstream(file) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << bin_.file("arguments") << "\n" << body;
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    std::string arguments() const {
        std::ifstream in(bin_.file("arguments"));
        return {std::istreambuf_iterator<char>(in), {}};
    }

    test::TempDir bin_;
    QByteArray savedPath_;
};

constexpr char kHelper[] = "/usr/lib/veloro/veloro-update-helper";

TEST_F(AptThroughPkexec, FollowsAptsStatusLinesStepByStep) {
    standIn("echo 'dlstatus:1:50:Retrieving the lists'\n"
            "echo 'Get:1 http://127.0.0.1:8732/repo stable InRelease'\n"
            "echo upgrade-step:install\n"
            "echo 'dlstatus:1:50:Retrieving veloro'\n"
            "echo 'pmstatus:veloro:50:Unpacking veloro'\n");
    AptUpgrade upgrade(AptUpgrade::Rights::Pkexec, kHelper);
    std::vector<std::pair<PackageUpgrade::Step, int>> seen;
    // Connected before start(), because the first entry, Checking at 0, belongs to the expected
    // list.
    QObject::connect(&upgrade, &PackageUpgrade::progress, [&](PackageUpgrade::Step s, int p) { seen.emplace_back(s, p); });
    QSignalSpy finished(&upgrade, &PackageUpgrade::finished);
    upgrade.start(QStringLiteral("no-such-package-veloro"));
    ASSERT_TRUE(finished.wait(10000));

    using S = PackageUpgrade::Step;
    // The steps share one bar, and the values fit spans of 0 to 20 for checking, 20 to 60 for
    // downloading and 60 to 100 for installing. Halfway through each gives 10, 40 and 80. The
    // upgrade-step line ends the checking and adds the entry at 20; from then on dlstatus counts
    // as downloading. The "Get:" line adds nothing.
    const std::vector<std::pair<S, int>> expected{{S::Checking, 0}, {S::Checking, 10}, {S::Downloading, 20},
                                                  {S::Downloading, 40}, {S::Installing, 80}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(finished.at(0).at(0).value<PackageUpgrade::Outcome>(), PackageUpgrade::Outcome::NothingNewer)
        << "apt succeeded and the version is as it was";
    // pkexec is given the installed helper and the package's name, nothing else: no shell and
    // no script that the polkit action would not name.
    EXPECT_EQ(arguments(), std::string(kHelper) + "\nno-such-package-veloro\n");
}

TEST_F(AptThroughPkexec, AsRootTheHelperRunsItselfWithThePackageAlone) {
    const std::string helper = bin_.file("helper");
    std::ofstream(helper) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << bin_.file("arguments")
                          << "\necho upgrade-step:install\n";
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    // Would be noticed if it were run: it exits with 1, which is no success, and would record the
    // helper's path in front of the package.
    standIn("echo pkexec was run\nexit 1\n");
    AptUpgrade upgrade(AptUpgrade::Rights::Root, QString::fromStdString(helper));
    QSignalSpy finished(&upgrade, &PackageUpgrade::finished);
    upgrade.start(QStringLiteral("no-such-package-veloro"));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.at(0).at(0).value<PackageUpgrade::Outcome>(), PackageUpgrade::Outcome::NothingNewer);
    EXPECT_EQ(arguments(), "no-such-package-veloro\n");
}

TEST_F(AptThroughPkexec, ARefusedPasswordIsAFailure) {
    standIn("echo 'Error executing command as another user: Not authorized' >&2\nexit 127\n");
    AptUpgrade upgrade(AptUpgrade::Rights::Pkexec, kHelper);
    QSignalSpy finished(&upgrade, &PackageUpgrade::finished);
    upgrade.start(QStringLiteral("no-such-package-veloro"));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.at(0).at(0).value<PackageUpgrade::Outcome>(), PackageUpgrade::Outcome::Failed);
    EXPECT_TRUE(finished.at(0).at(1).toString().contains(QStringLiteral("Not authorized")));
}

TEST_F(AptThroughPkexec, NoPkexecAtAllIsAFailure) {
    // Replaces PATH instead of extending it, so that an installed pkexec is not found either.
    qputenv("PATH", QByteArray::fromStdString(bin_.path()));  // an empty folder: nothing to run
    AptUpgrade upgrade(AptUpgrade::Rights::Pkexec, kHelper);
    QSignalSpy finished(&upgrade, &PackageUpgrade::finished);
    upgrade.start(QStringLiteral("veloro"));
    // A program that cannot be started may be reported from within start(). QSignalSpy::wait sees
    // only signals that come after it is called, so the count is looked at first.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    EXPECT_EQ(finished.at(0).at(0).value<PackageUpgrade::Outcome>(), PackageUpgrade::Outcome::Failed);
}

}  // namespace
}  // namespace veloro
