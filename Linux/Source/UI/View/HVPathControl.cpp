/*
 * Builds the row of path buttons from a URL. sComponentsOfURL splits a local path into the root
 * plus one folder URL per name, each URL including all names before it. setURL replaces the
 * buttons with one per component and keeps their URLs in a parallel vector. A button's click sets
 * mClickedComponent only while handleActionWithSender runs, and that is how the action tells a
 * component click from a plain report. A drop goes through the same setURL-then-action path with
 * no component set.
 */
#include "HVPathControl.h"

#include "HVWorkspace.h"
#include "QtStrings.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QToolButton>

#include <utility>

HVPathControl::HVPathControl(QWidget* parent) : QWidget(parent) {
	auto* layout = new QHBoxLayout(this);
	layout->setContentsMargins(2, 2, 2, 2);
	layout->setSpacing(0);
	// The stretch keeps the buttons packed at the left; setURL inserts each button ahead of it by
	// index.
	layout->addStretch(1);
	setAcceptDrops(true);
}

void HVPathControl::setUrlUpdatedProc(URLUpdatedProc proc) {
	// An empty function becomes a no-op, so mURLUpdatedProc can always be called without a check.
	mURLUpdatedProc = proc ? std::move(proc) : URLUpdatedProc([](const QUrl&) {});
}

std::vector<HVPathControl::SComponent> HVPathControl::sComponentsOfURL(const QUrl& url) {
	std::vector<SComponent> components;
	if (url.isEmpty())
		return components;
	if (!url.isLocalFile()) {
		// A URL that is not a local file becomes one component with an invalid URL, so clicking it
		// reports the control's URL rather than opening anything.
		components.push_back({url.toDisplayString(), QUrl()});
		return components;
	}
	QString path = url.toLocalFile();
	components.push_back({QStringLiteral("/"), QUrl::fromLocalFile(QStringLiteral("/"))});
	QString folder;
	// Example: "/a//b" splits into "a" and "b" (empty parts skipped), giving components "/" for /,
	// "a" for /a and "b" for /a/b.
	for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
		folder += QLatin1Char('/') + name;
		components.push_back({name, QUrl::fromLocalFile(folder)});
	}
	return components;
}

void HVPathControl::setURL(const QUrl& url) {
	mURL = url;
	// Later: the action of a clicked button may be what sets the new URL.
	for (QToolButton* button : mComponentButtons) {
		button->hide();
		button->deleteLater();
	}
	mComponentButtons.clear();
	mComponentURLs.clear();

	// The constructor sets the only layout, a QHBoxLayout, so this cast holds.
	auto* rowLayout = static_cast<QHBoxLayout*>(layout());
	std::vector<SComponent> components = sComponentsOfURL(url);
	for (size_t i = 0; i < components.size(); i++) {
		auto* button = new QToolButton(this);
		// A folder's name: its "&" is no shortcut mark, its direction
		// controls stay inside it.
		button->setText(sIsolatedText(components[i].mTitle).replace(QLatin1Char('&'), QStringLiteral("&&")));
		button->setAutoRaise(true);
		button->setToolButtonStyle(Qt::ToolButtonTextOnly);
		int index = int(i);
		// The index is captured by value, so each button keeps its own component.
		QObject::connect(button, &QToolButton::clicked, this, [this, index]() {
			mClickedComponent = index;
			handleActionWithSender(this);
			// Reset so that a later action not started by a button, such as a drop, is not taken
			// for a component click.
			mClickedComponent = -1;
		});
		rowLayout->insertWidget(int(i), button);
		mComponentButtons.push_back(button);
		mComponentURLs.push_back(components[i].mURL);
	}
}

void HVPathControl::handleActionWithSender(QObject*) {
	// Both the range and the validity are checked; a component with an invalid URL falls through
	// to reporting.
	if ((mClickedComponent >= 0) && (size_t(mClickedComponent) < mComponentURLs.size()) &&
	    mComponentURLs[size_t(mClickedComponent)].isValid()) {
		(void)HVWorkspace::openURL(mComponentURLs[size_t(mClickedComponent)]);
		return;
	}
	mURLUpdatedProc(mURL);
}

void HVPathControl::dragEnterEvent(QDragEnterEvent* event) {
	// Accepting here is what lets dropEvent receive the drop.
	if (event->mimeData()->hasUrls())
		event->acceptProposedAction();
}

void HVPathControl::dropEvent(QDropEvent* event) {
	QList<QUrl> urls = event->mimeData()->urls();
	if (urls.isEmpty())
		return;
	// Only the first URL of a drop is used. With mClickedComponent at -1, the action below reports
	// it to urlUpdatedProc.
	event->acceptProposedAction();
	setURL(urls.first());
	handleActionWithSender(this);
}
