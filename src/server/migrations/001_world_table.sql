-- SPDX-License-Identifier: MIT
-- The world table: each recording that booked rows, by the SHA-256 of its bytes, so that the
-- same recording is booked once, and each row its replay booked into the game's table.
-- {{row_id}} is the one word the two stores spell apart: an integer key that counts up.
create table recordings (
    sha256 text primary key,
    received text not null
);

create table world_rows (
    id {{row_id}},
    recording text not null references recordings (sha256) on delete cascade,
    name text not null,
    score integer not null,
    received text not null
);

-- The table's order: the higher score first, and of equal scores the one booked first, as the
-- game's own table keeps an older row above a new one of the same score.
create index world_rows_by_rank on world_rows (score desc, id);
create index world_rows_by_recording on world_rows (recording);
