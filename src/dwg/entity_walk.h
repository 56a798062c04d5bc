#pragma once
// The walk over the entity records of the open drawing: the common header of every entity,
// the layer, colour and linetype rules, and the bodies of the simple entity types, handed to
// the drawing adapters.
#include <cstdint>

#include "dwg/in_block.h"
#include "geometry/vector.h"
#include "render/entity_attributes.h"

namespace virda {

// How the last walk ended.
enum WalkEnd : uint8_t {
    WALK_SECTION_END = 0,  // reached entities_end
    WALK_BLOCK_END,        // an end-of-block entity
    WALK_KEY,              // a key was waiting after an entity (the key stays in the buffer)
    WALK_BAD_RECORD,       // a record that cannot be an entity: a length below the header,
                           // one running past the section or the file, a jump out of the file
    WALK_TOO_LONG,         // more records than the file can hold: jumps that go round
    WALK_COPIES_SPENT,     // the walk drew as many block copies as one walk may
};

// The walk's own bookkeeping; what each entity hands the drawers is current_entity
// (render/entity_attributes.h), set afresh for every entity.
struct EntityState {
    WalkEnd walk_end = WALK_SECTION_END;  // of the outermost walk that ended last
    uint8_t measuring = 0;                // a walk for the extents only: keys do not stop it
    uint32_t records_read = 0;            // entity records met by walks since the reset
    // A walk of one part of the section (walk_drawing_part): where its top level ends, and
    // the records the parts before it met, which its record budget leaves out.
    uint32_t part_stop = 0;
    uint32_t part_records_before = 0;
    void reset() { *this = EntityState{}; }
};

extern EntityState entity_state;

// What the walk hands a sink for each entity it meets, beside drawing it: the common header
// as read, before the body is decoded. Coordinates in the body are the drawing's own (world
// coordinates, or the entity's plane where it has an extrusion), untouched by the view.
struct WalkedEntity {
    uint8_t type = 0, flags = 0, opts = 0, opts2 = 0;
    uint16_t layer = 0;      // as stored
    int colour = -1;         // the colour field: -1 absent, 0 by block, else the colour number
    int linetype = -1;       // the linetype field: -1 absent, else as read (255 by block,
                             // 0xFFFF by layer)
    bool points_3d = false;  // points carry their own z (else it is entity_elevation)
    bool has_elevation = false;
    int depth = 0;                        // blocks the walk is inside, 0 for the walk's own level
    uint32_t at = 0, body = 0, next = 0;  // file offsets: the record, its body, the next one
};
// The sink may read the body through the stream; the walk goes on from the body's start.
// Erased records and types the walk does not know are not handed on. nullptr: none.
using EntitySink = void (*)(const WalkedEntity& entity);
void set_entity_sink(EntitySink sink);

// Walks the records from start, which stand where in_block says. The inherited values come
// from the insert being drawn (0 otherwise); inherited_colour is the insert's own colour with
// INHERITED_COLOUR_SET, or 0 when it has none (display colour 0 is a colour: colour 7 with
// dark vectors). Ends at entities_end, at an end-of-block entity, at a record that cannot be
// an entity, or at the first key waiting after an entity. Returns 1 when it reached the end of
// its section or block, 0 when it stopped before.
int draw_entities(uint32_t start, InBlock in_block, uint16_t inherited_layer,
                  uint16_t inherited_colour, int by_block_linetype);
inline constexpr uint16_t INHERITED_COLOUR_SET = 0x8000;

// A key is waiting and the walk is one that a key stops (a drawing walk, not a measuring one).
bool walk_interrupted();

// Walks the open drawing's entity section with the insert frames started afresh and the
// linetypes prepared for the current viewport's scale. Returns what draw_entities returned.
int walk_drawing();
// The same walk over one part of the section: from the record at start to the record at stop
// (0: on to the section's end), its budget of records what a whole walk would have left after
// records_before of them. A part that begins where the walk's state is as at its start (see
// dwg/walk_parts.h) draws what the whole walk draws of it. Ends at stop as at the section's end.
int walk_drawing_part(uint32_t start, uint32_t stop, uint32_t records_before);

// Clears the current viewport to the background colour, as a drawing is drawn into it.
void clear_drawing_viewport();

// Draws the open drawing into the current viewport: clip to its rectangle, clear it to the
// background colour, start the insert frames afresh, walk the entity section. Returns what
// draw_entities returned.
int draw_viewport_drawing();

}  // namespace virda
