/*
 * Registers the English texts of the three 'DaPr' data source errors so the error machinery can
 * describe them.
 */
#include "CDataSource.h"

#include "CErrors.h"
#include "CString.h"

void CDataSource::registerErrorDescriptions() {
	sRegisterErrorDescription(kDataProviderReadBeyondEndError, CString("Read beyond end"));
	sRegisterErrorDescription(kDataProviderSetPosBeforeStartError, CString("Set position before start"));
	sRegisterErrorDescription(kDataProviderSetPosAfterEndError, CString("Set position after end"));
}
