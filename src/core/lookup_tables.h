// Small constant tables of angles, distances and slopes, built once and read
// by the map, the effects and the display.
//
// The tables only ever hold the same constant values, so freeing keeps them:
// a reader on another thread never meets a released table.
#pragma once

#include <cstdint>

// Cosine and sine of whole degrees, scaled by 64 and truncated toward zero.
void BuildTrigTables();
void FreeTrigTables();
// Any angle in whole degrees (normalised into 0..359) -> -64..64.
int32_t CosDeg(int32_t degrees);
int32_t SinDeg(int32_t degrees);
// (c x c) >> 6 and (c x s) >> 6 of the normalised angle (flooring shift).
int32_t CosSquaredDeg(int32_t degrees);
int32_t CosSinDeg(int32_t degrees);

// Components of a point `radius` away in the heading `angle` and the
// elevation `elevation` (degrees). 32-bit wrapping products, left to right,
// divisions truncate toward zero.
int32_t SphereOffsetX(int32_t angle, int32_t elevation, int32_t radius);
int32_t SphereOffsetY(int32_t angle, int32_t elevation, int32_t radius);
int32_t SphereOffsetZ(int32_t angle, int32_t elevation, int32_t radius);

// The 128 x 128 distance table and the hex-centre distance table.
void BuildDistanceTables();
void FreeDistanceTables();
// Truncated Euclidean distance between two points.
int32_t Distance2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Distance between the centres of two hexes `colOffset` columns and
// `rowOffset` rows apart, in row heights (entry [colOffset][rowOffset] of the
// table for offsets 0..127; the same formula beyond). Negative offsets count
// as their magnitude.
int32_t HexCentreDistance(int32_t colOffset, int32_t rowOffset);

// The 64 x 22 slope table: entry [i][j] = i x j / 21.
void BuildSlopeTable();
void FreeSlopeTable();
// The part of a height step `dy` (-63..63) that lies at x (0..21) across a hex
// column: rising from the left for dy > 0, from the right for dy < 0.
uint8_t SlopeLookup(int32_t x, int32_t dy);
