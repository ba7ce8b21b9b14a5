/*
 * Keeps the tables of screen images and screen texts and sends their messages. The public
 * functions are thin wrappers: they pick SImages or STexts as a template argument, and the shared
 * templates Create, Destroy, Show and Set do the work on that table. Outgoing messages pass
 * through SendUpdate, which takes a small writer function for the fields after the id. The table
 * holds what a later Show will send, while the per-player senders bypass it.
 */
#include "content/screenelements.h"

#include <cstring>
#include <new>

#include "BitStream.h"
#include "content/contentsend.h"
#include "core/pluginmanager.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "orvx_plugin.h"

CScreenImage g_aScreenImages[MAX_SCREEN_IMAGES];
CScreenText g_aScreenTexts[MAX_SCREEN_TEXTS];

namespace
{
// Ids travel as one byte; a larger id names no element, so it sends nothing
// rather than reaching the element of its low 8 bits.
constexpr int MAX_SENT_ID = 255;

// What tells the two tables apart; everything else is shared below.
struct SImages
{
    using TElement = CScreenImage;
    static constexpr int COUNT = MAX_SCREEN_IMAGES;
    static constexpr int POOL_KIND = ENTITY_POOL_SCREEN_IMAGE;
    static constexpr int SHOW_ID = Protocol::ID_SCREEN_IMAGE_SHOW;
    static constexpr int HIDE_ID = Protocol::ID_SCREEN_IMAGE_HIDE;
    static TElement* Table() { return g_aScreenImages; }
    static void WriteFields(RakNet::BitStream& stream, const TElement& image)
    {
        // Keeps the low 16 bits of each value, the same width Pair16 uses in the setter messages,
        // so a show and a later update agree. 40000 goes out as -25536.
        for (int32_t nValue : {image.m_anPairA[0], image.m_anPairA[1], image.m_anPairB[0], image.m_anPairB[1]})
            stream.Write(static_cast<int16_t>(nValue));
        stream.Write(image.m_fValue);
        stream.Write(image.m_nByteA);
        stream.Write(image.m_nByteB);
    }
};

struct STexts
{
    using TElement = CScreenText;
    static constexpr int COUNT = MAX_SCREEN_TEXTS;
    static constexpr int POOL_KIND = ENTITY_POOL_SCREEN_TEXT;
    static constexpr int SHOW_ID = Protocol::ID_SCREEN_TEXT_SHOW;
    static constexpr int HIDE_ID = Protocol::ID_SCREEN_TEXT_HIDE;
    static TElement* Table() { return g_aScreenTexts; }
    static void WriteFields(RakNet::BitStream& stream, const TElement& text)
    {
        // Text pairs go out as full 32-bit values, matching Pair32; the image pairs are narrowed
        // to 16 bits.
        stream.Write(text.m_anPair[0]);
        stream.Write(text.m_anPair[1]);
        stream.Write(static_cast<uint32_t>(text.m_nValue));
        stream.Write(text.m_bFlag);
    }
};

// The message id, the element id as a byte, then what fnWrite adds; to one
// player, or to every player on the live list for null.
template <typename TWrite> void SendUpdate(CPlayer* pPlayer, int nMessageId, int nId, TWrite fnWrite)
{
    if (nId < 0 || nId > MAX_SENT_ID)
        return;
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, nMessageId);
    stream.Write(static_cast<uint8_t>(nId));
    fnWrite(stream);
    if (pPlayer)
        SendContentToPlayer(pPlayer, stream);
    else
        SendContentToLivePlayers(stream);
}

// SendUpdate takes a null player to mean everybody, so the per-player functions come through here:
// a null player then sends nothing instead of broadcasting.
template <typename TWrite> void SendUpdateTo(CPlayer* pPlayer, int nMessageId, int nId, TWrite fnWrite)
{
    if (pPlayer)
        SendUpdate(pPlayer, nMessageId, nId, fnWrite);
}

// The hide messages consist of the message id and the element id alone.
void WriteNothing(RakNet::BitStream&) {}

auto Pair16(int32_t nFirst, int32_t nSecond)
{
    // The values are captured by copy because the returned writer runs after this function has
    // ended and its parameters are gone.
    return [=](RakNet::BitStream& stream)
    {
        stream.Write(static_cast<int16_t>(nFirst));
        stream.Write(static_cast<int16_t>(nSecond));
    };
}

auto Pair32(int32_t nFirst, int32_t nSecond)
{
    return [=](RakNet::BitStream& stream)
    {
        stream.Write(nFirst);
        stream.Write(nSecond);
    };
}

// The type T decides how many bytes are written, so the argument's type at the call is part of the
// message layout: a uint8_t gives one byte, a float four. Changing a caller's parameter type
// changes the message.
template <typename T> auto Value(T value)
{
    return [=](RakNet::BitStream& stream) { stream.Write(value); };
}

// The range is tested before the table is indexed. The result points into the static table, so the
// pointer itself outlives Destroy, but the record it leads to may by then be unused, without a
// text, or refilled by another Create.
template <typename TKind> typename TKind::TElement* Get(int nId)
{
    if (nId < 0 || nId >= TKind::COUNT || !TKind::Table()[nId].m_bUsed)
        return nullptr;
    return &TKind::Table()[nId];
}

// Does nothing for an id not in use. The hide goes to all live players, since no record exists of
// who was shown the element. Plugins are told last, when Get already returns null for the id. Only
// the used mark and the text are cleared; the other fields keep their old values until Create
// fills them again.
template <typename TKind> void Destroy(int nId)
{
    typename TKind::TElement* pElement = Get<TKind>(nId);
    if (!pElement)
        return;
    SendUpdate(nullptr, TKind::HIDE_ID, nId, WriteNothing);
    pElement->m_bUsed = 0;
    pElement->m_pszText.reset();
    g_pPluginManager->NotifyPoolChange(TKind::POOL_KIND, nId, 1);
}

// Finds the id, copies the text, clears the old element and fills the new one. fnFill must set
// every field besides the used mark and the text, because values of an earlier element are still
// in the record.
template <typename TKind, typename TFill> int Create(int nId, const char* szText, TFill fnFill)
{
    if (nId == -1)
    {
        // The loop ends as soon as nId is no longer -1, so the lowest free id wins. With a full
        // table nId stays -1 and the range check below returns -1.
        for (int i = 0; i < TKind::COUNT && nId == -1; i++)
            if (!TKind::Table()[i].m_bUsed)
                nId = i;
    }
    if (nId < 0 || nId >= TKind::COUNT)
        return -1;
    // Cut to what the show message's length byte can count; a null text is "".
    const char* szSource = szText ? szText : "";
    // strnlen stops reading at the limit: a text of 300 characters gives 254, and the buffer holds
    // 255 bytes with the terminator.
    const size_t nLength = strnlen(szSource, MAX_SCREEN_ELEMENT_TEXT);
    std::unique_ptr<char[]> pText(new (std::nothrow) char[nLength + 1]);
    if (!pText)
        return -1;
    memcpy(pText.get(), szSource, nLength);
    pText[nLength] = 0;

    // The new text is copied before the old element goes. A failed allocation therefore leaves the
    // old element as it was, and szText may even point at the text that Destroy frees. Replacing
    // an element in use gives plugins a delete event followed by a create event.
    Destroy<TKind>(nId);
    typename TKind::TElement& element = TKind::Table()[nId];
    element.m_bUsed = 1;
    element.m_pszText = std::move(pText);
    fnFill(element);
    // Sent after the fill, so that a plugin reading the element in response finds it complete.
    g_pPluginManager->NotifyPoolChange(TKind::POOL_KIND, nId, 0);
    return nId;
}

// The whole record: the length counts the text and its terminator, both sent.
template <typename TKind> void Show(int nId, CPlayer* pPlayer)
{
    const typename TKind::TElement* pElement = Get<TKind>(nId);
    if (!pElement)
        return;
    SendUpdate(pPlayer, TKind::SHOW_ID, nId,
               [pElement](RakNet::BitStream& stream)
               {
                   const char* szText = pElement->m_pszText.get();
                   // Relies on the cut made in Create: at most 254 characters plus the terminator
                   // make 255, which still fits the byte. The text "abc" is sent as the count 4
                   // and then 4 bytes.
                   const uint8_t nLength = static_cast<uint8_t>(strlen(szText) + 1);
                   stream.Write(nLength);
                   stream.Write(szText, nLength);
                   TKind::WriteFields(stream, *pElement);
               });
}

// A setter: only for an id in use, stored, then sent to everybody.
template <typename TKind, typename TStore, typename TWrite>
void Set(int nId, int nMessageId, TStore fnStore, TWrite fnWrite)
{
    typename TKind::TElement* pElement = Get<TKind>(nId);
    if (!pElement)
        return;
    // Storing keeps the table in step with the update, so a later Show carries the new value as
    // well. An id that is not in use has already returned above, with nothing stored or sent.
    fnStore(*pElement);
    SendUpdate(nullptr, nMessageId, nId, fnWrite);
}
}

CScreenImage* GetScreenImage(int nId)
{
    return Get<SImages>(nId);
}

int CreateScreenImage(int nId, const char* szText, int32_t nPairAFirst, int32_t nPairASecond, int32_t nPairBFirst,
                      int32_t nPairBSecond, float fValue, uint8_t nByteA, uint8_t nByteB)
{
    // Capturing by reference is enough here, because Create calls the fill function before it
    // returns.
    return Create<SImages>(nId, szText,
                           [&](CScreenImage& image)
                           {
                               image.m_anPairA[0] = nPairAFirst;
                               image.m_anPairA[1] = nPairASecond;
                               image.m_anPairB[0] = nPairBFirst;
                               image.m_anPairB[1] = nPairBSecond;
                               image.m_fValue = fValue;
                               image.m_nByteA = nByteA;
                               image.m_nByteB = nByteB;
                           });
}

void DestroyScreenImage(int nId)
{
    Destroy<SImages>(nId);
}

void ShowScreenImageToAll(int nId)
{
    Show<SImages>(nId, nullptr);
}

// The null check is needed because Show passes the player on to SendUpdate, where null would mean
// everybody.
void ShowScreenImageToPlayer(int nId, CPlayer* pPlayer)
{
    if (pPlayer)
        Show<SImages>(nId, pPlayer);
}

// Unlike DestroyScreenImage, this leaves the record in the table, so the image can be shown again
// with its current values.
void HideScreenImageFromAll(int nId)
{
    SendUpdate(nullptr, Protocol::ID_SCREEN_IMAGE_HIDE, nId, WriteNothing);
}

void HideScreenImageFromPlayer(int nId, CPlayer* pPlayer)
{
    SendUpdateTo(pPlayer, Protocol::ID_SCREEN_IMAGE_HIDE, nId, WriteNothing);
}

// The table keeps both values in full while the message carries their low 16 bits: 70000 is stored
// as 70000 but sent as 4464.
void SetScreenImagePairA(int nId, int32_t nFirst, int32_t nSecond)
{
    Set<SImages>(
        nId, Protocol::ID_SCREEN_IMAGE_PAIR_A,
        [&](CScreenImage& image)
        {
            image.m_anPairA[0] = nFirst;
            image.m_anPairA[1] = nSecond;
        },
        Pair16(nFirst, nSecond));
}

void SetScreenImagePairB(int nId, int32_t nFirst, int32_t nSecond)
{
    Set<SImages>(
        nId, Protocol::ID_SCREEN_IMAGE_PAIR_B,
        [&](CScreenImage& image)
        {
            image.m_anPairB[0] = nFirst;
            image.m_anPairB[1] = nSecond;
        },
        Pair16(nFirst, nSecond));
}

void SetScreenImageFloat(int nId, float fValue)
{
    Set<SImages>(
        nId, Protocol::ID_SCREEN_IMAGE_FLOAT, [&](CScreenImage& image) { image.m_fValue = fValue; }, Value(fValue));
}

void SetScreenImageByteA(int nId, uint8_t nValue)
{
    Set<SImages>(
        nId, Protocol::ID_SCREEN_IMAGE_BYTE_A, [&](CScreenImage& image) { image.m_nByteA = nValue; }, Value(nValue));
}

void SetScreenImageByteB(int nId, uint8_t nValue)
{
    Set<SImages>(
        nId, Protocol::ID_SCREEN_IMAGE_BYTE_B, [&](CScreenImage& image) { image.m_nByteB = nValue; }, Value(nValue));
}

// Sends the pair to one player without storing it. The next Show to that player carries the values
// from the table again.
void SendScreenImagePairAToPlayer(int nId, int32_t nFirst, int32_t nSecond, CPlayer* pPlayer)
{
    SendUpdateTo(pPlayer, Protocol::ID_SCREEN_IMAGE_PAIR_A, nId, Pair16(nFirst, nSecond));
}

void SendScreenImagePairBToPlayer(int nId, int32_t nFirst, int32_t nSecond, CPlayer* pPlayer)
{
    SendUpdateTo(pPlayer, Protocol::ID_SCREEN_IMAGE_PAIR_B, nId, Pair16(nFirst, nSecond));
}

// Here the player comes before the value, unlike in the other per-player senders.
void SendScreenImageFloatToPlayer(int nId, CPlayer* pPlayer, float fValue)
{
    SendUpdateTo(pPlayer, Protocol::ID_SCREEN_IMAGE_FLOAT, nId, Value(fValue));
}

void SendScreenImageByteAToPlayer(int nId, uint8_t nValue, CPlayer* pPlayer)
{
    SendUpdateTo(pPlayer, Protocol::ID_SCREEN_IMAGE_BYTE_A, nId, Value(nValue));
}

void SendScreenImageByteBToPlayer(int nId, uint8_t nValue, CPlayer* pPlayer)
{
    SendUpdateTo(pPlayer, Protocol::ID_SCREEN_IMAGE_BYTE_B, nId, Value(nValue));
}

CScreenText* GetScreenText(int nId)
{
    return Get<STexts>(nId);
}

// The flag is stored and sent as the byte given; it is not reduced to 0 or 1.
int CreateScreenText(int nId, const char* szText, int32_t nPairFirst, int32_t nPairSecond, int32_t nValue,
                     uint8_t bFlag)
{
    return Create<STexts>(nId, szText,
                          [&](CScreenText& text)
                          {
                              text.m_anPair[0] = nPairFirst;
                              text.m_anPair[1] = nPairSecond;
                              text.m_nValue = nValue;
                              text.m_bFlag = bFlag;
                          });
}

void DestroyScreenText(int nId)
{
    Destroy<STexts>(nId);
}

void ShowScreenTextToAll(int nId)
{
    Show<STexts>(nId, nullptr);
}

void ShowScreenTextToPlayer(int nId, CPlayer* pPlayer)
{
    if (pPlayer)
        Show<STexts>(nId, pPlayer);
}

void HideScreenTextFromAll(int nId)
{
    SendUpdate(nullptr, Protocol::ID_SCREEN_TEXT_HIDE, nId, WriteNothing);
}

void HideScreenTextFromPlayer(int nId, CPlayer* pPlayer)
{
    SendUpdateTo(pPlayer, Protocol::ID_SCREEN_TEXT_HIDE, nId, WriteNothing);
}

void SetScreenTextPair(int nId, int32_t nFirst, int32_t nSecond)
{
    Set<STexts>(
        nId, Protocol::ID_SCREEN_TEXT_PAIR,
        [&](CScreenText& text)
        {
            text.m_anPair[0] = nFirst;
            text.m_anPair[1] = nSecond;
        },
        Pair32(nFirst, nSecond));
}

void SetScreenTextValue(int nId, int32_t nValue)
{
    // The cast keeps the bits and the four-byte width used by the show message, so -1 travels as
    // 0xFFFFFFFF.
    Set<STexts>(
        nId, Protocol::ID_SCREEN_TEXT_VALUE, [&](CScreenText& text) { text.m_nValue = nValue; },
        Value(static_cast<uint32_t>(nValue)));
}

// The flag update shares the image's byte-B message.
void SetScreenTextFlag(int nId, uint8_t bFlag)
{
    Set<STexts>(
        nId, Protocol::ID_SCREEN_IMAGE_BYTE_B, [&](CScreenText& text) { text.m_bFlag = bFlag; }, Value(bFlag));
}

// Like the image senders, this neither checks that the id is in use nor changes the table.
void SendScreenTextPairToPlayer(int nId, int32_t nFirst, int32_t nSecond, CPlayer* pPlayer)
{
    SendUpdateTo(pPlayer, Protocol::ID_SCREEN_TEXT_PAIR, nId, Pair32(nFirst, nSecond));
}

void SendScreenTextValueToPlayer(int nId, int32_t nValue, CPlayer* pPlayer)
{
    SendUpdateTo(pPlayer, Protocol::ID_SCREEN_TEXT_VALUE, nId, Value(static_cast<uint32_t>(nValue)));
}

void SendScreenTextFlagToPlayer(int nId, uint8_t bFlag, CPlayer* pPlayer)
{
    SendUpdateTo(pPlayer, Protocol::ID_SCREEN_IMAGE_BYTE_B, nId, Value(bFlag));
}
