// MediaInfoView: a view of the media information panel. The panel hands the
// shown view the selected media information objects (setMediaInfos) and
// tells it when their information changed (currentMediaInfosUpdated); both
// do nothing here, which serves the fixed views (no selection, varied
// selection).
//
// Also what the media information views share: their strings table
// "MediaInfosView" and the text of one metadata item over several objects.
// Main thread only.
#pragma once

#include "CMediaInfo.h"
#include "CMetadataValueProvider.h"
#include "TArray.h"

#include <QString>
#include <QWidget>

class CMetadataRegistry;
class HVStringsTable;
class QLabel;

using CMediaInfoArray = TPtrArray<CMediaInfo*>;

class MediaInfoView : public QWidget {
public:
	explicit MediaInfoView(QWidget* parent = nullptr);
	~MediaInfoView() override;

	virtual void setMediaInfos(const CMediaInfoArray& mediaInfos);
	virtual void currentMediaInfosUpdated();

	// The strings table of the media information views.
	static const HVStringsTable& strings();
	// The table's text, the empty text when the key is missing.
	static QString localizedString(const char* key);
	// The table's text with %1 replaced by the number.
	static QString localizedFormat(const char* key, UInt64 number);
	// The registry's common text of the item over the providers: the common
	// value, the multiple-values placeholder where they differ, the empty
	// text without providers or for an item the registry does not know.
	static QString valueString(const CMetadataRegistry& registry, OSType itemID,
	                           const CMetadataValueProviderArray& providers);
	// Sets the field's text and tooltip.
	static void showValue(QLabel& field, const QString& text);
};
