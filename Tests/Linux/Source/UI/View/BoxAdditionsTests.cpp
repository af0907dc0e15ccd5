// The box addition that enables or disables the controls of a group box.
#include "BoxAdditions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace BoxAdditionsTests {

namespace {

TEST(BoxAdditions, SettingTheBoxEnabledStateSetsItOnEachOfItsControls) {
	QGroupBox box(QStringLiteral("Options"));
	auto* layout = new QVBoxLayout(&box);
	auto* check = new QCheckBox(QStringLiteral("Loop"));
	auto* label = new QLabel(QStringLiteral("Volume"));
	auto* panel = new QWidget;
	auto* inner = new QCheckBox(QStringLiteral("Inner"), panel);
	layout->addWidget(check);
	layout->addWidget(label);
	layout->addWidget(panel);

	setEnabled(box, false);
	EXPECT_TRUE(box.isEnabled()) << "the box itself is left as it was";
	for (QWidget* widget : {static_cast<QWidget*>(check), static_cast<QWidget*>(label), panel}) {
		EXPECT_FALSE(widget->isEnabled());
		EXPECT_TRUE(widget->testAttribute(Qt::WA_Disabled)) << "each control is disabled itself";
	}
	EXPECT_FALSE(inner->isEnabled()) << "what a control holds follows it";

	setEnabled(box, true);
	for (QWidget* widget :
	     {static_cast<QWidget*>(check), static_cast<QWidget*>(label), panel, static_cast<QWidget*>(inner)})
		EXPECT_TRUE(widget->isEnabled());
}

} // namespace
} // namespace BoxAdditionsTests
