/*
 * Base of the panel's views: its two hooks do nothing, and its static helpers give every view the
 * shared strings table, looked-up texts, a metadata item's text over several providers, and a
 * label setter that forces plain text.
 */
#include "MediaInfoView.h"

#include "CMetadataItem.h"
#include "CMetadataRegistry.h"
#include "HVStringsTable.h"
#include "OptionWindowSupport.h"
#include "QtStrings.h"

#include <QLabel>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeMediaInfosViewResources() {
	// The lambda runs only on the first call, so the resources are registered once however many
	// views are made.
	static bool sInitialized = [] {
		Q_INIT_RESOURCE(MediaInfosView);
		return true;
	}();
	(void)sInitialized;
}

MediaInfoView::MediaInfoView(QWidget* parent) : QWidget(parent) {
	sInitializeMediaInfosViewResources();
}

MediaInfoView::~MediaInfoView() = default;

void MediaInfoView::setMediaInfos(const CMediaInfoArray& mediaInfos) {
	(void)mediaInfos;
}

void MediaInfoView::currentMediaInfosUpdated() {}

const HVStringsTable& MediaInfoView::strings() {
	// Registers the resources first, since this static may be called before any view exists.
	sInitializeMediaInfosViewResources();
	return HVStringsTable::get(QStringLiteral("MediaInfosView"));
}

QString MediaInfoView::localizedString(const char* key) {
	const HVStringsTable& table = strings();
	QString qKey = QString::fromUtf8(key);
	return table.contains(qKey) ? table.localizedString(qKey) : QString();
}

QString MediaInfoView::localizedFormat(const char* key, UInt64 number) {
	// For example, a text "%1 tracks" with 3 gives "3 tracks".
	return localizedString(key).arg(number);
}

QString MediaInfoView::valueString(const CMetadataRegistry& registry, OSType itemID,
                                   const CMetadataValueProviderArray& providers) {
	const CMetadataItem* item = registry.getItem(itemID);
	if (item == nullptr)
		return QString();
	return sQString(registry.getValueStringForProviders(*item, providers, false));
}

void MediaInfoView::showValue(QLabel& field, const QString& text) {
	// Names, paths and tags come from outside: never markup, never a link.
	QString shown = sIsolatedText(text);
	// Plain text format stops the label from reading the text as rich text or links.
	field.setTextFormat(Qt::PlainText);
	field.setText(shown);
	field.setToolTip(sPlainToolTip(shown));
}
