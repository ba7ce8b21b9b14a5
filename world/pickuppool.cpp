#include "world/pickuppool.h"

#include "world/worldmessages.h"

// The slot's key counter moves on only for a pickup that is going to be made.
int CPickupPool::Create(int32_t nModel, uint16_t nWorld, int32_t nQuantity, uint8_t nAlpha, bool bAutomatic, float fX,
                        float fY, float fZ)
{
    const int nSlot = FindFreeId();
    if (nSlot < 0 || IsClosed())
        return -1;
    const uint32_t nKey = m_Keys.NextKey(nSlot);
    return CreateAt(nSlot, m_Keys, &m_Schedule, nKey, nModel, nWorld, nQuantity, nAlpha, bAutomatic, fX, fY, fZ);
}

void CPickupPool::Process()
{
    m_Schedule.ForEachDue(WorldMessages::Now(),
                          [this](int nIndex)
                          {
                              if (CPickup* pPickup = Get(nIndex + FIRST_ID))
                                  pPickup->Process();
                          });
}
