// LinkText: one clickable hyperlink line. The text is drawn in blue and
// underlined, centred horizontally on the control's lower edge; a click on
// the text opens the link through HVWorkspace, a click elsewhere in the
// control does nothing. The pointing-hand cursor shows over the text.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class LinkText : public QWidget {
public:
	explicit LinkText(QWidget* parent = nullptr);

	// The text in the control's font.
	void setTextLinkURL(const QString& text, const QUrl& linkURL);
	void setTextLinkURLFont(const QString& text, const QUrl& linkURL, const QFont& font);

	// The rectangle of the text in the control's coordinates (y downwards);
	// empty before the first text. Placed when the text is set and not moved
	// when the control is resized later.
	QRectF linkRect() const { return mLinkRect; }
	QUrl linkURL() const { return mLinkURL; }

protected:
	void finishSetup();
	void paintEvent(QPaintEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;
	void mouseMoveEvent(QMouseEvent* event) override;

private:
	QFont textFont() const;

	QString mText;
	std::optional<QFont> mFont;
	QRectF mLinkRect;
	QUrl mLinkURL;
};
