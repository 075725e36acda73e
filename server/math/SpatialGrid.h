// A rectangle of the map in equal cells, each holding an intrusive list of the entities standing in it.
#pragma once

#include "platform/Types.h"
#include "math/ListLink.h"

// The rectangle a bound falls back to when it is out of range or the bounds are inverted.
constexpr f32 GRID_DEFAULT_MIN_X = -2400.0f;
constexpr f32 GRID_DEFAULT_MIN_Y = -2000.0f;
constexpr f32 GRID_DEFAULT_MAX_X = 1600.0f;
constexpr f32 GRID_DEFAULT_MAX_Y = 2000.0f;
constexpr f32 GRID_BOUND_LIMIT = 4000.0f;
constexpr i32 GRID_MAX_CELLS_PER_SIDE = 100;
// The streamer's grids: the default rectangle in 50 x 50 cells of 80 x 80 units.
constexpr i32 STREAMER_GRID_CELLS_PER_SIDE = 50;

/// Called for each entity a query visits; its result is ignored.
typedef bool (*GridQueryCallback)(void* pOwner, void* pContext);

/// Answers "which entities may lie within a radius of a point" by visiting every entity of the cells
/// that cover the square around the point; the caller makes the exact distance test itself.
/// Only x and y count. The grid owns its cell heads; the links belong to the entities that embed them.
/// A link is filed in a cell exactly while its owner is set, and enters a cell only through Insert or
/// Move (a query skips the cells these never filed into). Until Init every operation does nothing.
/// Main thread only; nothing allocates after Init.
class CSpatialGrid
{
public:
    CSpatialGrid() = default;
    ~CSpatialGrid();
    CSpatialGrid(const CSpatialGrid&) = delete;
    CSpatialGrid& operator=(const CSpatialGrid&) = delete;

    /// Validates the bounds and counts, computes the cell size and allocates empty cells. Once per grid:
    /// false when the grid already has cells (its links would be left dangling) or allocation fails.
    bool Init(f32 fMinX, f32 fMinY, f32 fMaxX, f32 fMaxY, i32 nColumns, i32 nRows);

    /// Column of x (row of y), clamped into the grid; 0 without cells.
    i32 GetCellX(f32 fX) const;
    i32 GetCellY(f32 fY) const;
    /// The head of the cell, both indices clamped into the grid; null without cells.
    CListLink* GetCell(i32 nColumn, i32 nRow) const;

    /// Takes the link out of any cell, sets its owner and appends it to the cell of (x, y).
    /// A null owner leaves the link unfiled.
    void Insert(void* pOwner, CListLink* pLink, f32 fX, f32 fY);
    /// The same as Insert: the link leaves its old cell (if any) and joins the newest end of the new one.
    void Move(void* pOwner, CListLink* pLink, f32 fX, f32 fY) { Insert(pOwner, pLink, fX, fY); }
    /// Unlinks a filed link and clears its owner, previous and next; an unfiled link is left alone.
    void Remove(CListLink* pLink);

    /// Calls back for every entry of the cells covering the square (x +- radius, y +- radius): columns
    /// ascending, rows ascending within each column, each cell newest first. The entry after the current
    /// one is read before the call, so the callback may remove or move the entry it is given.
    void Query(f32 fX, f32 fY, f32 fRadius, GridQueryCallback pfnCallback, void* pContext) const;

    bool HasCells() const { return m_pCells != nullptr; }
    f32 GetMinX() const { return m_fMinX; }
    f32 GetMinY() const { return m_fMinY; }
    f32 GetMaxX() const { return m_fMaxX; }
    f32 GetMaxY() const { return m_fMaxY; }
    f32 GetCellWidth() const { return m_fCellWidth; }
    f32 GetCellHeight() const { return m_fCellHeight; }
    i32 GetColumns() const { return m_nColumns; }
    i32 GetRows() const { return m_nRows; }

private:
    // One bit per row of a column: set while that cell may hold entries.
    static constexpr i32 OCCUPANCY_WORDS = (GRID_MAX_CELLS_PER_SIDE + 63) / 64;

    static i32 CellIndexOf(f32 fOffset, f32 fCellSize, i32 nCount);
    static i32 ClampIndex(i32 nIndex, i32 nCount);
    /// Takes the link out of its cell and clears the cell's bit when it became empty.
    void Unfile(CListLink* pLink);

    f32 m_fMinX = 0.0f;
    f32 m_fMinY = 0.0f;
    f32 m_fMaxX = 0.0f;
    f32 m_fMaxY = 0.0f;
    f32 m_fCellWidth = 0.0f;
    f32 m_fCellHeight = 0.0f;
    i32 m_nColumns = 0;
    i32 m_nRows = 0;
    CListLink* m_pCells = nullptr; // m_nColumns x m_nRows heads, row by row
    // Column by column, in the order a query walks: a query reads one word per column and
    // touches only the heads of occupied cells.
    u64 m_qwOccupied[GRID_MAX_CELLS_PER_SIDE][OCCUPANCY_WORDS] = {};
};
