/*
 * Builds the column chooser's top list from a set of view infos and runs apply, revert and the
 * searched check over every top entry, each of which passes the call on to its children when it is
 * a category. Items without a family become top-level item entries with qualified names, and each
 * family category becomes one category entry. The finished list is sorted by name.
 */
#include "CMetadataItemViewInfoConfigurators.h"

namespace {

// Orders two entries by their shown names, ignoring case and comparing digit runs by value, so
// "Track 2" comes before "Track 10". The context pointer is unused.
SInt32 sCompareNames(CMetadataItemViewInfoConfigurator* configurator1, CMetadataItemViewInfoConfigurator* configurator2,
                     void*) {
	return configurator1->getName().compare(configurator2->getName(),
	                                        CString::kCompareCaseInsensitive | CString::kCompareNonLiteral |
	                                            CString::kCompareLocalized | CString::kCompareNumerically);
}

} // namespace

CMetadataItemViewInfoConfigurators::CMetadataItemViewInfoConfigurators()
    : TPtrArray<CMetadataItemViewInfoConfigurator*>(true) {}

// Categories are visited in the order their first item was added, but the final sort decides the
// order the user sees.
CMetadataItemViewInfoConfigurators::CMetadataItemViewInfoConfigurators(const CMetadataItemViewInfos& viewInfos)
    : TPtrArray<CMetadataItemViewInfoConfigurator*>(true) {
	for (const CString& category : viewInfos.getCategories()) {
		CMetadataItemViewInfoArray categoryInfos = viewInfos.getMetadataItemViewInfos(category);
		if (category == CMetadataItemViewInfos::kNoCategory) {
			// Outside any category an item shows its family in its name.
			for (CMetadataItemViewInfo* viewInfo : categoryInfos)
				add(new CMetadataItemViewInfoConfigurator(*viewInfo, kMetadataItemNameKindQualified));
		} else
			add(new CMetadataItemViewInfoConfigurator(viewInfos.getCategoryName(category), categoryInfos));
	}
	// Category entries and loose item entries are sorted together, so loose items sit between the
	// categories by name.
	sortByName();
}

CMetadataItemViewInfoConfigurators::~CMetadataItemViewInfoConfigurators() = default;

void CMetadataItemViewInfoConfigurators::applyAll() {
	for (CMetadataItemViewInfoConfigurator* configurator : *this)
		configurator->apply();
}

void CMetadataItemViewInfoConfigurators::revertAll() {
	for (CMetadataItemViewInfoConfigurator* configurator : *this)
		configurator->revert();
}

// A category entry reports kStateMixed or kStateAll when any child is searched, so a single
// searched child anywhere makes this true.
bool CMetadataItemViewInfoConfigurators::hasSearchedEntries() const {
	for (const CMetadataItemViewInfoConfigurator* configurator : *this)
		if (configurator->getSearchedState() != CMetadataItemViewInfoConfigurator::kStateNone)
			return true;
	return false;
}

void CMetadataItemViewInfoConfigurators::sortByName() {
	sort(sCompareNames, static_cast<void*>(nullptr));
}
