// The picture well takes a picture file dropped on it. A file that is a FIFO
// (or became one after the file manager listed it) used to be opened in a
// way that waits for a writer, freezing the window for good; it is passed
// over at once, and a picture file is still taken.
#include "MetadataImageView.h"
#include "SFifoWatchdog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MetadataImageViewTests {

TEST(MetadataImageViewTests, ADroppedPictureFileIsTakenAndAFifoIsNeverWaitedFor) {
	std::string folder = sFreshTestFolder();
	sWriteFile(folder + "/cover.png", sReadFile(sTestFixturePath("Images", "rgb24.png")));
	ASSERT_EQ(::mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
	struct SCase {
		const char* mName;
		std::string mPath;
		bool mTaken;
	};
	const SCase kCases[] = {
	    {"picture file", folder + "/cover.png", true},
	    {"FIFO", folder + "/pipe.png", false},
	    {"missing file", folder + "/missing.png", false},
	};
	SFifoWatchdog watchdog(folder + "/pipe.png", 20);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		MetadataImageView view;
		int changes = 0;
		view.setImageChangedProc([&changes] { changes++; });
		view.resize(100, 100);
		QMimeData mimeData;
		mimeData.setUrls({QUrl::fromLocalFile(QString::fromStdString(testCase.mPath))});
		// The drag comes in, then the file is let go over the well.
		QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
		QCoreApplication::sendEvent(&view, &enter);
		EXPECT_EQ(enter.isAccepted(), testCase.mTaken);
		QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
		QCoreApplication::sendEvent(&view, &drop);
		EXPECT_EQ(view.hasImage(), testCase.mTaken);
		EXPECT_EQ(changes, testCase.mTaken ? 1 : 0);
		if (testCase.mTaken) {
			EXPECT_EQ(view.image().size(), QImage(QString::fromStdString(testCase.mPath)).size());
		}
	}
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "the drop waited on the FIFO";
}

} // namespace MetadataImageViewTests
