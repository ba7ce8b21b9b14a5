// Content slots: weapon data overrides, key binds, map markers, screen
// images and texts, radio streams.
#include "content/keybinds.h"
#include "content/mapmarkers.h"
#include "content/radiostreamlist.h"
#include "content/screenelements.h"
#include "content/weapondata.h"
#include "core/server.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"

using SlotGuard::FindPlayer;
using SlotGuard::OnServer;

namespace
{
// Every content slot needs the server to exist, like every other slot that
// changes what clients see; the void ones simply do nothing without it.
template <typename TFn> void WithServer(TFn fn)
{
    // The closure takes no argument because the callers here reach their data through free
    // functions, not through the CServer reference. The 0 is just the fallback OnServer asks for;
    // its result is dropped, so a void slot cannot report that the server was absent.
    OnServer(0, [&](CServer&) { fn(); });
}

// Player id -1 addresses every connected player through fnAll; any other id
// the player of that id alone through fnOne, and nobody when there is none.
template <typename TAll, typename TOne> void ToAddressee(int32_t nPlayerId, TAll fnAll, TOne fnOne)
{
    // The server check wraps both branches, so without a server neither the player lookup nor a
    // callback runs. With one, id -1 runs fnAll once, while id 7 runs fnOne if FindPlayer(7) gives
    // a player.
    WithServer(
        [&]
        {
            // -1 has to be tested before the lookup, since it is an address and not a player id.
            // Other negative ids get no special meaning: -2 goes to FindPlayer like 7 does.
            if (nPlayerId == -1)
                fnAll();
            else if (CPlayer* pPlayer = FindPlayer(nPlayerId))
                fnOne(pPlayer);
        });
}

// Writes an optional out parameter; a null pointer means the caller does not want that value. T is
// deduced from both arguments, so the pointee and the value must have exactly the same type or the
// call does not compile.
template <typename T> void Put(T* pOut, T value)
{
    if (pOut)
        *pOut = value;
}

// Runs fn on the radio stream list and reports whether there was a list to run it on. Anything fn
// returns is ignored, so 1 says nothing about what the operation changed; 0 covers both a missing
// server and a missing list.
template <typename TFn> int32_t OnRadio(TFn fn)
{
    return OnServer(0,
                    [&](CServer& server)
                    {
                        CRadioStreamList* pList = server.GetRadioStreamList();
                        if (pList)
                            fn(*pList);
                        return pList ? 1 : 0;
                    });
}
}

namespace PluginApi
{
// Weapon data overrides.

int32_t SetWeaponDataField(int32_t nWeapon, int32_t nField, double dValue)
{
    // A false from SetWeaponDataValue and a missing server both come out as 0, so the caller
    // cannot tell them apart.
    return OnServer(0, [&](CServer&) { return SetWeaponDataValue(nWeapon, nField, dValue) ? 1 : 0; });
}

double GetWeaponDataField(int32_t nWeapon, int32_t nField)
{
    // The fallback 0.0 can also be a real field value, so a zero here does not prove that the
    // field was read.
    return OnServer(0.0, [&](CServer&) { return GetWeaponDataValue(nWeapon, nField); });
}

int32_t ResetWeaponDataField(int32_t nWeapon, int32_t nField)
{
    // The result of ResetWeaponDataValue is passed on as it is, not reduced to 1 or 0 as in the
    // setter.
    return OnServer(0, [&](CServer&) { return ResetWeaponDataValue(nWeapon, nField); });
}

int32_t IsWeaponDataFieldModified(int32_t nWeapon, int32_t nField)
{
    return OnServer(0, [&](CServer&) { return IsWeaponDataValueModified(nWeapon, nField) ? 1 : 0; });
}

int32_t ResetWeaponDataFields(int32_t nWeapon)
{
    return OnServer(0, [&](CServer&) { return ResetWeaponData(nWeapon); });
}

int32_t ResetAllWeaponDataFields()
{
    // The callback returns nothing, so the slot's result comes from how OnServer treats void
    // callbacks and not from the reset itself.
    return OnServer(0, [](CServer&) { ResetAllWeaponData(); });
}

// Key binds.

int32_t GetFreeKeyBindId()
{
    // The fallback is -1 because 0 is a usable bind id.
    return OnServer(-1, [](CServer&) { return GetFreeKeyBindSlot(); });
}

int32_t GetKeyBindData(int32_t nBindId, int32_t* pOnRelease, uint32_t* pKey1, uint32_t* pKey2, uint32_t* pKey3)
{
    // An id outside 0..49 (or no server) reads as a free bind: zeros in every pointer given.
    CKeyBind bind{};
    // The result decides below whether the fields of bind are used, so both a failed lookup and a
    // missing server end in zeros.
    const int32_t nResult = OnServer(0, [&](CServer&) { return GetKeyBind(nBindId, &bind); });
    // The outputs are written on failure too, so the caller never reads stale values: a failed
    // lookup with only pKey1 given stores 0 there and returns 0. The cast and the 0u below keep
    // both arguments of Put at one type.
    Put(pOnRelease, static_cast<int32_t>(nResult && bind.m_bOnRelease ? 1 : 0));
    Put(pKey1, nResult ? bind.m_nKey1 : 0u);
    Put(pKey2, nResult ? bind.m_nKey2 : 0u);
    Put(pKey3, nResult ? bind.m_nKey3 : 0u);
    return nResult;
}

int32_t RegisterKeyBind(int32_t nBindId, int32_t bOnRelease, uint32_t nKey1, uint32_t nKey2, uint32_t nKey3)
{
    // Any nonzero bOnRelease counts as true, so 2 and -1 act like 1.
    return OnServer(0, [&](CServer&) { return SetKeyBind(nBindId, bOnRelease != 0, nKey1, nKey2, nKey3); });
}

int32_t RemoveKeyBind(int32_t nBindId)
{
    // A bind is removed by storing an empty one: no release flag and three zero keys. Registering
    // the same id with all zeros therefore makes the identical call.
    return OnServer(0, [&](CServer&) { return SetKeyBind(nBindId, false, 0, 0, 0); });
}

void RemoveAllKeyBinds()
{
    WithServer([] { ResetKeyBinds(); });
}

// Map markers.

int32_t AddMapMarker(int32_t nIndex, int32_t nWorld, int32_t nValue1, int32_t nValue2, int32_t nValue3, float fX,
                     float fY, float fZ)
{
    // Without a server the result is -1, otherwise it is whatever CreateMapMarker returns. The
    // three floats are packed into one CVector, in x, y, z order.
    return OnServer(-1, [&](CServer&)
                    { return CreateMapMarker(nIndex, nWorld, nValue1, nValue2, nValue3, CVector(fX, fY, fZ)); });
}

void RemoveMapMarker(int32_t nIndex)
{
    WithServer([&] { DestroyMapMarker(nIndex); });
}

int32_t GetMapMarkerInfo(int32_t nIndex, int32_t* pWorld, float* pX, float* pY, float* pZ, int32_t* pValue1,
                         int32_t* pValue2, int32_t* pValue3)
{
    return OnServer(0,
                    [&](CServer&)
                    {
                        const CMapMarker* pMarker = GetMapMarker(nIndex);
                        // Leaves before the first write, so on 0 the caller's variables keep their
                        // old contents. This differs from GetKeyBindData, which zeroes them;
                        // callers must check the result before using the outputs.
                        if (!pMarker)
                            return 0;
                        Put(pWorld, pMarker->m_nWorld);
                        Put(pX, pMarker->m_vecPos.x);
                        Put(pY, pMarker->m_vecPos.y);
                        Put(pZ, pMarker->m_vecPos.z);
                        Put(pValue1, pMarker->m_nValue1);
                        Put(pValue2, pMarker->m_nValue2);
                        Put(pValue3, pMarker->m_nValue3);
                        return 1;
                    });
}

// Screen images.

int32_t AddScreenImage(int32_t nImageId, const char* szText, int32_t nPairAFirst, int32_t nPairASecond,
                       int32_t nPairBFirst, int32_t nPairBSecond, float fValue, int32_t nByteA, int32_t bByteB)
{
    return OnServer(-1,
                    [&](CServer&)
                    {
                        // nByteA keeps its low 8 bits, so 255 stays 255, 256 becomes 0 and -1
                        // becomes 255. bByteB is tested against zero instead of being cast, so 256
                        // gives 1 and not 0.
                        return CreateScreenImage(nImageId, szText, nPairAFirst, nPairASecond, nPairBFirst, nPairBSecond,
                                                 fValue, static_cast<uint8_t>(nByteA), bByteB != 0 ? 1 : 0);
                    });
}

void RemoveScreenImage(int32_t nImageId)
{
    WithServer([&] { DestroyScreenImage(nImageId); });
}

void ShowScreenImage(int32_t nImageId, int32_t nPlayerId)
{
    // Both callbacks capture by reference, which is fine because ToAddressee runs them before it
    // returns.
    ToAddressee(
        nPlayerId, [&] { ShowScreenImageToAll(nImageId); },
        [&](CPlayer* pPlayer) { ShowScreenImageToPlayer(nImageId, pPlayer); });
}

void HideScreenImage(int32_t nImageId, int32_t nPlayerId)
{
    ToAddressee(
        nPlayerId, [&] { HideScreenImageFromAll(nImageId); },
        [&](CPlayer* pPlayer) { HideScreenImageFromPlayer(nImageId, pPlayer); });
}

void UpdateScreenImagePairA(int32_t nImageId, int32_t nPlayerId, int32_t nFirst, int32_t nSecond)
{
    // The two branches end in different functions, a Set call for -1 and a Send call for one
    // player. A change to what the pair carries has to be made in both.
    ToAddressee(
        nPlayerId, [&] { SetScreenImagePairA(nImageId, nFirst, nSecond); },
        [&](CPlayer* pPlayer) { SendScreenImagePairAToPlayer(nImageId, nFirst, nSecond, pPlayer); });
}

void UpdateScreenImagePairB(int32_t nImageId, int32_t nPlayerId, int32_t nFirst, int32_t nSecond)
{
    ToAddressee(
        nPlayerId, [&] { SetScreenImagePairB(nImageId, nFirst, nSecond); },
        [&](CPlayer* pPlayer) { SendScreenImagePairBToPlayer(nImageId, nFirst, nSecond, pPlayer); });
}

void UpdateScreenImageFloat(int32_t nImageId, int32_t nPlayerId, float fValue)
{
    // SendScreenImageFloatToPlayer takes the player before the value, unlike the other Send
    // functions here, which take the player last.
    ToAddressee(
        nPlayerId, [&] { SetScreenImageFloat(nImageId, fValue); },
        [&](CPlayer* pPlayer) { SendScreenImageFloatToPlayer(nImageId, pPlayer, fValue); });
}

void UpdateScreenImageByteA(int32_t nImageId, int32_t nPlayerId, int32_t nByteA)
{
    // Narrowed once, ahead of the branch, so that everyone and a single player get the same byte.
    // Values outside 0..255 wrap: 300 becomes 44.
    const uint8_t nValue = static_cast<uint8_t>(nByteA);
    ToAddressee(
        nPlayerId, [&] { SetScreenImageByteA(nImageId, nValue); },
        [&](CPlayer* pPlayer) { SendScreenImageByteAToPlayer(nImageId, nValue, pPlayer); });
}

void UpdateScreenImageByteB(int32_t nImageId, int32_t nPlayerId, int32_t bByteB)
{
    // Reduced to 1 or 0 before the branch; a plain cast to a byte would turn a nonzero input such
    // as 256 into 0.
    const uint8_t nValue = bByteB != 0 ? 1 : 0;
    ToAddressee(
        nPlayerId, [&] { SetScreenImageByteB(nImageId, nValue); },
        [&](CPlayer* pPlayer) { SendScreenImageByteBToPlayer(nImageId, nValue, pPlayer); });
}

// Screen texts.

int32_t AddScreenText(int32_t nTextId, const char* szText, int32_t nPairFirst, int32_t nPairSecond, int32_t nValue,
                      int32_t bFlag)
{
    // nValue is passed at full width, while bFlag is reduced to 1 or 0 in the same way as in
    // UpdateScreenTextFlag. The result is -1 without a server.
    return OnServer(-1, [&](CServer&)
                    { return CreateScreenText(nTextId, szText, nPairFirst, nPairSecond, nValue, bFlag != 0 ? 1 : 0); });
}

void RemoveScreenText(int32_t nTextId)
{
    WithServer([&] { DestroyScreenText(nTextId); });
}

void ShowScreenText(int32_t nTextId, int32_t nPlayerId)
{
    // A player id that matches nobody makes this a silent no-op, as the slot has no result to
    // report it with.
    ToAddressee(
        nPlayerId, [&] { ShowScreenTextToAll(nTextId); },
        [&](CPlayer* pPlayer) { ShowScreenTextToPlayer(nTextId, pPlayer); });
}

void HideScreenText(int32_t nTextId, int32_t nPlayerId)
{
    ToAddressee(
        nPlayerId, [&] { HideScreenTextFromAll(nTextId); },
        [&](CPlayer* pPlayer) { HideScreenTextFromPlayer(nTextId, pPlayer); });
}

void UpdateScreenTextPair(int32_t nTextId, int32_t nPlayerId, int32_t nFirst, int32_t nSecond)
{
    ToAddressee(
        nPlayerId, [&] { SetScreenTextPair(nTextId, nFirst, nSecond); },
        [&](CPlayer* pPlayer) { SendScreenTextPairToPlayer(nTextId, nFirst, nSecond, pPlayer); });
}

void UpdateScreenTextValue(int32_t nTextId, int32_t nPlayerId, int32_t nValue)
{
    // Unlike the image bytes, this value is not narrowed, so negative and large numbers reach both
    // branches unchanged.
    ToAddressee(
        nPlayerId, [&] { SetScreenTextValue(nTextId, nValue); },
        [&](CPlayer* pPlayer) { SendScreenTextValueToPlayer(nTextId, nValue, pPlayer); });
}

void UpdateScreenTextFlag(int32_t nTextId, int32_t nPlayerId, int32_t bFlag)
{
    // Computed outside the callbacks so both addressee paths carry the same 1 or 0.
    const uint8_t nValue = bFlag != 0 ? 1 : 0;
    ToAddressee(
        nPlayerId, [&] { SetScreenTextFlag(nTextId, nValue); },
        [&](CPlayer* pPlayer) { SendScreenTextFlagToPlayer(nTextId, nValue, pPlayer); });
}

// Radio streams: 1 once the list exists, whatever the id.

int32_t AddRadioStream(int32_t nStreamId, const char* szName, const char* szText, int32_t bFlag)
{
    // The flag becomes a real bool here; the id and both strings go to the list unchecked, so any
    // handling of odd ids or null text belongs to Set.
    return OnRadio([&](CRadioStreamList& list) { list.Set(nStreamId, szName, szText, bFlag != 0); });
}

int32_t RemoveRadioStream(int32_t nStreamId)
{
    return OnRadio([&](CRadioStreamList& list) { list.Remove(nStreamId); });
}
}
