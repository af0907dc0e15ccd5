/*
 * Empty out-of-line destructor for the abstract writable metadata store.
 */
#include "CMetadataValueStorage.h"

CMetadataValueStorage::~CMetadataValueStorage() = default;
