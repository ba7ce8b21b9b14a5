#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CPlayer;

// Screen images and screen texts: two twin tables of records that plugins
// create, show to everybody or to one player, and change. Creating sends
// nothing and the server records nobody's view: a newcomer sees an element
// only once it is shown to him. The fields mean nothing to the server.
struct CScreenImage
{
    uint8_t m_bUsed = 0;
    std::unique_ptr<char[]> m_pszText;
    // The pairs travel as their low 16 bits.
    int32_t m_anPairA[2] = {};
    int32_t m_anPairB[2] = {};
    float m_fValue = 0.0f;
    uint8_t m_nByteA = 0;
    uint8_t m_nByteB = 0;
};

struct CScreenText
{
    uint8_t m_bUsed = 0;
    std::unique_ptr<char[]> m_pszText;
    int32_t m_anPair[2] = {};
    int32_t m_nValue = 0;
    uint8_t m_bFlag = 0;
};

constexpr int MAX_SCREEN_IMAGES = 128;
constexpr int MAX_SCREEN_TEXTS = 256;
// The show messages count the text and its terminator in one byte: a longer
// text is cut to this many characters when the element is created.
constexpr size_t MAX_SCREEN_ELEMENT_TEXT = 254;

extern CScreenImage g_aScreenImages[MAX_SCREEN_IMAGES];
extern CScreenText g_aScreenTexts[MAX_SCREEN_TEXTS];

// Get: null for an id out of range or not in use. Create: id -1 takes the
// lowest free id; an element already at the id is destroyed first (hidden
// from everybody); a null text is kept as ""; the id used, or -1. Show and
// the setters act only on an id in use; the setters store and tell everybody.
// Hide and the per-player senders do not read the table: they send any id
// 0..255 (image ids 128..255 included) and nothing for any other.
CScreenImage* GetScreenImage(int nId);
int CreateScreenImage(int nId, const char* szText, int32_t nPairAFirst, int32_t nPairASecond, int32_t nPairBFirst,
                      int32_t nPairBSecond, float fValue, uint8_t nByteA, uint8_t nByteB);
void DestroyScreenImage(int nId);
void ShowScreenImageToAll(int nId);
void ShowScreenImageToPlayer(int nId, CPlayer* pPlayer);
void HideScreenImageFromAll(int nId);
void HideScreenImageFromPlayer(int nId, CPlayer* pPlayer);
void SetScreenImagePairA(int nId, int32_t nFirst, int32_t nSecond);
void SetScreenImagePairB(int nId, int32_t nFirst, int32_t nSecond);
void SetScreenImageFloat(int nId, float fValue);
void SetScreenImageByteA(int nId, uint8_t nValue);
void SetScreenImageByteB(int nId, uint8_t nValue);
void SendScreenImagePairAToPlayer(int nId, int32_t nFirst, int32_t nSecond, CPlayer* pPlayer);
void SendScreenImagePairBToPlayer(int nId, int32_t nFirst, int32_t nSecond, CPlayer* pPlayer);
void SendScreenImageFloatToPlayer(int nId, CPlayer* pPlayer, float fValue);
void SendScreenImageByteAToPlayer(int nId, uint8_t nValue, CPlayer* pPlayer);
void SendScreenImageByteBToPlayer(int nId, uint8_t nValue, CPlayer* pPlayer);

CScreenText* GetScreenText(int nId);
int CreateScreenText(int nId, const char* szText, int32_t nPairFirst, int32_t nPairSecond, int32_t nValue,
                     uint8_t bFlag);
void DestroyScreenText(int nId);
void ShowScreenTextToAll(int nId);
void ShowScreenTextToPlayer(int nId, CPlayer* pPlayer);
void HideScreenTextFromAll(int nId);
void HideScreenTextFromPlayer(int nId, CPlayer* pPlayer);
void SetScreenTextPair(int nId, int32_t nFirst, int32_t nSecond);
void SetScreenTextValue(int nId, int32_t nValue);
void SetScreenTextFlag(int nId, uint8_t bFlag);
void SendScreenTextPairToPlayer(int nId, int32_t nFirst, int32_t nSecond, CPlayer* pPlayer);
void SendScreenTextValueToPlayer(int nId, int32_t nValue, CPlayer* pPlayer);
void SendScreenTextFlagToPlayer(int nId, uint8_t bFlag, CPlayer* pPlayer);
