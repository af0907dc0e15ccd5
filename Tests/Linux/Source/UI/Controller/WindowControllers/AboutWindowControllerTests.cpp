// The About window: the program's version as the splash screen shows it, the
// versions of the FLAC and LAME libraries the program runs with (checked
// against the flac and lame tools built from the same sources), the two
// links from the preferences, and the close item of the menu.
#include "AboutWindowController.h"
#include "CApplication.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CPreferences.h"
#include "CString.h"
#include "HVWindow.h"
#include "HVWorkspace.h"
#include "LinkText.h"
#include "QtTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AboutWindowControllerTests {

namespace {

// Converts through UTF-8, so that a text the controller builds from a CString compares equal to
// the QString its label shows.
QString sQString(const CString& text) {
	return QString::fromUtf8(text.getCString(CString::kEncodingUTF8).getChars());
}

// Records the URLs the links open while it lives.
class SOpenedURLs {
public:
	// Installs a proc that records each URL instead of opening it, and keeps the proc it replaced.
	// The new proc returns 0 for every URL.
	SOpenedURLs() {
		mPrevious = HVWorkspace::setOpenURLProc([this](const QUrl& url) -> UInt64 {
			mOpened.push_back(url);
			return 0;
		});
	}
	// Puts the replaced proc back. A test that declares this recorder before its controller
	// therefore keeps recording until the controller is destroyed.
	~SOpenedURLs() { HVWorkspace::setOpenURLProc(mPrevious); }

	std::vector<QUrl> mOpened;

private:
	// The proc that was in place before this recorder; the destructor restores it.
	HVWorkspace::OpenURLProc mPrevious;
};

class SAboutWindow : public testing::Test {
protected:
	// Sets the background grey before installing the registry. It also fills the three link
	// preferences, which the controller reads when it is built, so each test's controller starts
	// from known links.
	void SetUp() override {
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		HVWindow::setColorRegistry(&mRegistry);
		(void)CPreferences::set(AboutWindowController::supportEmailAddressPref(), CString("help@orvalis.test"));
		(void)CPreferences::set(AboutWindowController::webSiteNamePref(), CString("orvalis.test"));
		(void)CPreferences::set(AboutWindowController::webSiteAddressPref(), CString("https://orvalis.test/"));
	}
	// Empties the three preferences and removes the registry, so later tests see neither links nor
	// a colour registry left by this fixture.
	void TearDown() override {
		for (const SStringPref* pref :
		     {&AboutWindowController::supportEmailAddressPref(), &AboutWindowController::webSiteNamePref(),
		      &AboutWindowController::webSiteAddressPref()})
			(void)CPreferences::set(*pref, CString::mEmpty);
		HVWindow::setColorRegistry(nullptr);
	}

	CColorRegistry mRegistry;
};

// The version the tool prints: the first word made of digits and dots after
// the tool's name.
QString sToolVersion(const std::string& tool) {
	std::string output;
	// A non-zero exit status is recorded as a failure, but the search below still runs on whatever
	// the tool printed.
	EXPECT_EQ(sRunTool({tool, "--version"}, "", &output), 0) << tool;
	// Splits the output on runs of white space. It returns the first non-empty word that starts
	// with a digit and holds a dot, so the tool's name and words without a dot are passed over.
	// When no word qualifies it returns an empty string, which the callers assert against.
	for (const QString& word : QString::fromStdString(output).split(QRegularExpression(QStringLiteral("\\s+")))) {
		if (!word.isEmpty() && word.front().isDigit() && word.contains(QLatin1Char('.')))
			return word;
	}
	return QString();
}

} // namespace

// The title and the version label are read without showing the window.
TEST_F(SAboutWindow, ShowsTheProgramsVersionAsTheSplashScreenDoes) {
	AboutWindowController controller;
	EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("About Orvalis"));
	EXPECT_EQ(controller.appVersionTextField()->text(),
	          QStringLiteral("Version ") + sQString(CApplication::getVersionString()));
}

TEST_F(SAboutWindow, ShowsTheVersionsOfTheLinkedFLACAndLAMELibraries) {
	// Both checks assert rather than skip, so a machine without the tools fails here instead of
	// passing silently.
	ASSERT_TRUE(sHasTool("flac")) << "the test needs the flac tool";
	ASSERT_TRUE(sHasTool("lame")) << "the test needs the lame tool";
	AboutWindowController controller;
	QString flac = sToolVersion("flac");
	QString lame = sToolVersion("lame");
	ASSERT_FALSE(flac.isEmpty());
	ASSERT_FALSE(lame.isEmpty());
	// The static version calls and the label texts are checked separately: each label adds its own
	// prefix to the same version.
	EXPECT_EQ(AboutWindowController::flacLibraryVersion(), flac);
	EXPECT_EQ(AboutWindowController::lameLibraryVersion(), lame);
	EXPECT_EQ(controller.FLACVersionTextField()->text(), QStringLiteral("FLAC library ") + flac);
	EXPECT_EQ(controller.LAMEVersionTextField()->text(), QStringLiteral("MP3 encoder: LAME ") + lame);
}

TEST_F(SAboutWindow, ClickingTheLinksOpensTheConfiguredAddresses) {
	// Declared before the controller, so the recording proc is in place for the clicks and is
	// restored only after the controller is gone.
	SOpenedURLs opened;
	AboutWindowController controller;
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	LinkText* email = controller.emailLinkText();
	LinkText* web = controller.webLinkText();
	EXPECT_EQ(email->linkURL(), QUrl(QStringLiteral("mailto:help@orvalis.test")));
	EXPECT_EQ(web->linkURL(), QUrl(QStringLiteral("https://orvalis.test/")));
	// Clicks the centre of each link's own rectangle. The expected list below is in click order,
	// with the email link first.
	QTest::mouseClick(email, Qt::LeftButton, {}, email->linkRect().center().toPoint());
	QTest::mouseClick(web, Qt::LeftButton, {}, web->linkRect().center().toPoint());
	EXPECT_EQ(opened.mOpened, (std::vector<QUrl>{QUrl(QStringLiteral("mailto:help@orvalis.test")),
	                                             QUrl(QStringLiteral("https://orvalis.test/"))}));
}

TEST_F(SAboutWindow, LinksThatAreNotConfiguredOrNotOnTheWebShowNothing) {
	struct SCase {
		const char* mAddress;
		bool mShown;
	};
	// The empty address, the file address and the script address must each give no web link. Only
	// the http address is shown and opened.
	const SCase cases[] = {
	    {"", false}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"http://orvalis.test", true}};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mAddress);
		(void)CPreferences::set(AboutWindowController::supportEmailAddressPref(), CString::mEmpty);
		(void)CPreferences::set(AboutWindowController::webSiteAddressPref(), CString(testCase.mAddress));
		// A fresh recorder and a fresh controller in each pass, so clicks from one case are not
		// counted in the next.
		SOpenedURLs opened;
		AboutWindowController controller;
		controller.showWindow();
		EXPECT_TRUE(controller.emailLinkText()->linkURL().isEmpty());
		EXPECT_EQ(controller.webLinkText()->linkURL().isEmpty(), !testCase.mShown);
		LinkText* web = controller.webLinkText();
		// When there is no link rectangle, the click lands on the widget's centre. A link that is
		// not shown is still clicked and must open nothing.
		QPoint where = web->linkRect().isEmpty() ? web->rect().center() : web->linkRect().center().toPoint();
		QTest::mouseClick(web, Qt::LeftButton, {}, where);
		EXPECT_EQ(opened.mOpened.size(), testCase.mShown ? 1u : 0u);
	}
}

TEST_F(SAboutWindow, TheCloseItemCarriesTheWindowsTitleAndClosesIt) {
	AboutWindowController controller;
	controller.showWindow();
	ASSERT_TRUE(controller.window()->isVisible());
	// Two stand-alone actions. The one named closeWindow must validate as enabled and be retitled
	// with the window's title. Any other name must validate as disabled and keep its text.
	QAction close(QStringLiteral("Close"));
	close.setObjectName(QStringLiteral("closeWindow"));
	QAction other(QStringLiteral("Save"));
	other.setObjectName(QStringLiteral("saveDocument"));
	EXPECT_EQ(controller.validateMenuItem(&close), std::optional<bool>(true));
	EXPECT_EQ(close.text(), QStringLiteral("Close About Window"));
	EXPECT_EQ(controller.validateMenuItem(&other), std::optional<bool>(false));
	EXPECT_EQ(other.text(), QStringLiteral("Save"));
	controller.closeWindow();
	EXPECT_FALSE(controller.window()->isVisible());
}

// Escape used to leave the window open: it has no button to answer it.
TEST_F(SAboutWindow, EscapeClosesIt) {
	AboutWindowController controller;
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	// Activates the window and waits until it is active, so the Escape key reaches it.
	controller.window()->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
	QTest::keyClick(controller.window(), Qt::Key_Escape);
	EXPECT_FALSE(controller.window()->isVisible());
}

using ScreenshotsAboutWindow = SAboutWindow;

TEST_F(ScreenshotsAboutWindow, TheAboutWindowShowsVersionsAndLinks) {
	AboutWindowController controller;
	// Writes the window's image without showing the window first. The image is null when the file
	// could not be written.
	QImage image = sWriteScreenshot(*controller.window(), "AboutWindowController", "versions");
	ASSERT_FALSE(image.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	// The corner pixel must be the background grey set in SetUp, which shows that the colour
	// registry reached the window.
	EXPECT_EQ(image.pixel(2, 2), QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f).rgb());
	// Grey around the texts.
	EXPECT_GT(sShareOfPixelsNear(image, QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f).rgb(), 2), 0.5);
	EXPECT_FALSE(controller.FLACVersionTextField()->text().isEmpty());
}
} // namespace AboutWindowControllerTests
