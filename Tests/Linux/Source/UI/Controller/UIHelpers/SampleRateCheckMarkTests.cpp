// The sample rate pop-up of the format chooser as its menu shows: the
// current rate, and the submenu's item above a rate chosen inside one, carry
// a check mark; nothing else does.
#include "MediaFileFormatUIHelperTestSupport.h"

#include <QTimer>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SampleRateCheckMarkTests {

namespace {

constexpr OSType kWAVE = sFourCharCode("WAVE");
constexpr OSType kNONE = sFourCharCode("NONE");

void sCollectChecked(const QMenu& menu, QStringList& checked) {
	for (QAction* item : menu.actions()) {
		if (item->isSeparator())
			continue;
		if (item->isCheckable() && item->isChecked())
			checked.append(item->text());
		if (item->menu() != nullptr)
			sCollectChecked(*item->menu(), checked);
	}
}

// Opens the pop-up with a click and answers the titles its open menu and
// submenus show with a check mark; the menu is closed again.
QStringList sCheckedItemsOfOpenMenu(QPushButton& button) {
	QStringList checked;
	bool opened = false;
	QTimer::singleShot(0, [&]() {
		QMenu* menu = button.menu();
		opened = menu->isVisible();
		sCollectChecked(*menu, checked);
		menu->close();
	});
	QTest::mouseClick(&button, Qt::LeftButton);
	EXPECT_TRUE(opened) << "the pop-up opened no menu";
	return checked;
}

using SampleRateCheckMarkTests = SFormatChooserTest;

} // namespace

// The rate menu showed no check mark at the current rate.
TEST_F(SampleRateCheckMarkTests, TheRateMenuMarksTheCurrentRateAlone) {
	setupChooser(kWAVE, kNONE, 16, 44100.0f, 2, true);
	const QString shown = mHost->mSampleRate->text();
	EXPECT_EQ(sCheckedItemsOfOpenMenu(*mHost->mSampleRate), QStringList({shown}));

	sChooseMenuItem(*mHost->mSampleRate, {"Pull Up/Down 88.2/96 kHz", "88.112 kHz"});
	EXPECT_EQ(sCheckedItemsOfOpenMenu(*mHost->mSampleRate),
	          QStringList({"Pull Up/Down 88.2/96 kHz", "88.112 kHz"}));

	sChooseMenuItem(*mHost->mSampleRate, {"Unchanged"});
	EXPECT_EQ(sCheckedItemsOfOpenMenu(*mHost->mSampleRate), QStringList({"Unchanged"}));
}

} // namespace SampleRateCheckMarkTests
