/*
 * Declares the functions that plugins reach through the checkpoint and sphere slots of the server
 * function table. What both kinds share is written once as static members of a template, whose
 * zone class selects the pool to work on, while creation and colour are free functions because
 * their parameters differ. A zone is named by its int32_t id in each call, so no zone pointer is
 * handed out.
 */
#pragma once

#include "orvx_plugin.h"

class CCheckpoint;
class CSphere;

namespace PluginApi
{
// The checkpoint slots (350-361) and the sphere slots (362-373): one set of
// functions over the two pools. Only creation and the colour differ, a
// sphere's colour having no alpha.
template <class TZone> struct TZoneSlots
{
    static int32_t Delete(int32_t nId);
    static int32_t IsStreamedForPlayer(int32_t nId, int32_t nPlayerId);
    static int32_t SetWorld(int32_t nId, int32_t nWorld);
    static int32_t GetWorld(int32_t nId);
    static int32_t SetPosition(int32_t nId, float fX, float fY, float fZ);
    static int32_t GetPosition(int32_t nId, float* pX, float* pY, float* pZ);
    static int32_t SetRadius(int32_t nId, float fRadius);
    static float GetRadius(int32_t nId);
    static int32_t GetOwner(int32_t nId);
};

// Tells including files not to instantiate the members themselves; their bodies are in
// functions_zones.cpp, which holds the matching instantiations. Another zone class would need a
// line in both places.
extern template struct TZoneSlots<CCheckpoint>;
extern template struct TZoneSlots<CSphere>;
using CheckpointSlots = TZoneSlots<CCheckpoint>;
using SphereSlots = TZoneSlots<CSphere>;

int32_t CreateCheckpoint(int32_t nOwner, int32_t nWorld, int32_t nR, int32_t nG, int32_t nB, int32_t nA, float fX,
                         float fY, float fZ, float fRadius);
int32_t SetCheckpointColour(int32_t nCheckpointId, int32_t nR, int32_t nG, int32_t nB, int32_t nA);
int32_t GetCheckpointColour(int32_t nCheckpointId, uint8_t* pR, uint8_t* pG, uint8_t* pB, uint8_t* pA);
int32_t CreateSphere(int32_t nOwner, int32_t nWorld, int32_t nR, int32_t nG, int32_t nB, float fX, float fY, float fZ,
                     float fRadius);
int32_t SetSphereColour(int32_t nSphereId, int32_t nR, int32_t nG, int32_t nB);
int32_t GetSphereColour(int32_t nSphereId, uint8_t* pR, uint8_t* pG, uint8_t* pB);
}
