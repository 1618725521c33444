#include "DefaultProtocolCopy.h"

#include <list>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "CQelProtocolDataCtrl.h"
#include "SqliteTransaction.h"
#include "UserNotification.h"

DefaultProtocolCopy::Result DefaultProtocolCopy::Run(CQelBDataManager& manager, const std::string& defaultFile,
                                                     const Progress& progress)
{
    Result result;
    CaQelDatabase* working = manager.GetDatabase();
    if (!manager.GetProtocols().empty() || working == nullptr)
        return result;

    std::list<CQelProtocol> defaults;
    {
        CQelDatabase_SQLite source("Temp Qel Database");
        if (source.Open(defaultFile))
            CQelProtocolDataCtrl(source).LoadAll(defaults);
    }
    if (defaults.empty())
        return result;

    // Another copy starting on the same new file may be copying too: the
    // write lock orders the two, and the second finds the first one's
    // protocols inside its own transaction.
    SqliteTransaction transaction(working->GetHandle());
    if (!transaction.IsActive())
        return result;
    for (const CQelProtocol& protocol : defaults) {
        if (manager.ProtocolExists(protocol)) {
            result.foundStored = true;
        } else {
            if (!result.copied && progress.starting)
                progress.starting(defaults.size());
            CQelProtocol copy = protocol;
            result.copied = manager.AddProtocol(copy) != nullptr || result.copied;
        }
        if (progress.step)
            progress.step();
    }
    if (!transaction.Commit()) {
        ShowMessage(transaction.ErrorText());
        result.foundStored = true; // the cache holds copies that never reached the file
    }
    return result;
}
