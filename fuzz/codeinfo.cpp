// The code-information file Codeinfo.Dat: opened and loaded into a fresh
// market (each input makes its own securities), then written back.

#include "MarketFolder.h"

#include "securities/SecInfoDataManager.h"
#include "securities/SecurityTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::MarketFolder mf;
    CSecInfoDataManager store;
    store.Init(DATAKIND_CODEINFO, &mf.Market());
    mf.PutFile(store.GetFilePath(), data, size);
    if (store.Open()) {
        store.LoadAll();
        store.SaveAll();
    }
    return 0;
}
