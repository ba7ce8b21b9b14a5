/*
 * Keeps one record per slot, which Begin opens and Complete closes, and which counts only while
 * its running flag and player key both match.
 */
#include "content/filepushtracker.h"

bool CFilePushTracker::IsRunning(int nSlot, int32_t nPlayerKey) const
{
    if (nSlot < 0 || nSlot >= MAX_SLOTS)
        return false;
    const SRecord& record = m_aRecords[nSlot];
    return record.bRunning && record.nPlayerKey == nPlayerKey;
}

void CFilePushTracker::Begin(int nSlot, int32_t nPlayerKey, const SFilePushKey& push)
{
    if (nSlot < 0 || nSlot >= MAX_SLOTS)
        return;
    m_aRecords[nSlot] = {true, nPlayerKey, push};
}

bool CFilePushTracker::Complete(int nSlot, int32_t nPlayerKey, const SFilePushKey& push)
{
    // IsRunning comes first because it also checks the slot's range.
    if (!IsRunning(nSlot, nPlayerKey) || !(m_aRecords[nSlot].push == push))
        return false;
    m_aRecords[nSlot].bRunning = false;
    return true;
}
