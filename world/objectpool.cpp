/*
 * Hands due schedule entries to their objects, which book the next step themselves.
 */
#include "world/objectpool.h"

#include "world/worldmessages.h"

void CObjectPool::Process()
{
    m_Schedule.ForEachDue(WorldMessages::Now(),
                          [this](int nIndex)
                          {
                              // Objects book entries by id; FIRST_ID is 0, so index equals id.
                              if (CObject* pObject = Get(nIndex + FIRST_ID))
                                  pObject->Process();
                          });
}
