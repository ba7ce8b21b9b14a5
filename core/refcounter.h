#pragma once

#include "core/log.h"

// Base of every world entity. A deletion requested while the entity is
// locked is deferred to the last Unlock, so code that hands the entity to
// plugins can hold it alive across calls that may delete it.
// Deletion always goes through the virtual destructor.
// Main thread only: plain fields, no atomics.
class IRefCounter
{
public:
    IRefCounter() = default;
    virtual ~IRefCounter() = default;

    IRefCounter(const IRefCounter&) = delete;
    IRefCounter& operator=(const IRefCounter&) = delete;

    void Lock() { ++m_nLockCounter; }

    // True when this call deleted the entity; the caller must not touch it then.
    bool Unlock()
    {
        // An unmatched Unlock is a caller bug, logged in every build so that
        // it is seen. The counter must not go negative: below zero a later
        // Lock/Unlock pair would delete an entity that someone still holds,
        // or let RequestDelete skip deleting it. Ignoring the call keeps the
        // counter at 0 and reports "not deleted", which is true.
        if (m_nLockCounter <= 0)
        {
            LogMessage("Unlock without a matching Lock on an entity; ignored.");
            return false;
        }

        if (--m_nLockCounter == 0 && m_bDeletePending && !m_bDeleted)
        {
            m_bDeleted = true;
            delete this;
            return true;
        }
        return false;
    }

    bool IsDeletePending() const { return m_bDeletePending; }

    // Destroys the entity now, whatever its locks: only for the owner's
    // teardown. Marked first, so code its destructor reaches sees it going
    // and neither changes it nor deletes it again.
    void DestroyNow()
    {
        m_bDeletePending = true;
        m_bDeleted = true;
        delete this;
    }

    // True when this call deleted the entity; otherwise the deletion happens
    // at the last Unlock, or already happened.
    bool RequestDelete()
    {
        m_bDeletePending = true;
        if (m_nLockCounter == 0 && !m_bDeleted)
        {
            m_bDeleted = true;
            delete this;
            return true;
        }
        return false;
    }

protected:
    int m_nLockCounter = 0;
    bool m_bDeletePending = false; // never reset: the entity is going away
    bool m_bDeleted = false;       // guards against a second deletion
};

// The one way to keep an entity alive across plugin events: a deletion
// requested meanwhile (by plugin code inside an event) waits for the end of
// the scope, and Gone() tells the operation to stop short.
class CEntityHold
{
public:
    explicit CEntityHold(IRefCounter* pEntity) : m_pEntity(pEntity) { m_pEntity->Lock(); }
    ~CEntityHold()
    {
        if (m_pEntity)
            m_pEntity->Unlock();
    }
    CEntityHold(const CEntityHold&) = delete;
    CEntityHold& operator=(const CEntityHold&) = delete;

    // While held only.
    bool Gone() const { return m_pEntity->IsDeletePending(); }

    // Ends the hold before the scope does; true when that destroyed the
    // entity, which the caller must not touch then.
    bool Release()
    {
        IRefCounter* pEntity = m_pEntity;
        m_pEntity = nullptr;
        return pEntity && pEntity->Unlock();
    }

private:
    IRefCounter* m_pEntity;
};
