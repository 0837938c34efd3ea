-- Upgrade step 3 to 4: the appliance_id2 tag (imported recordings), and the
-- clean-up of rows that deleted sessions and records left behind before the
-- cascading triggers (created by trovik.sql) existed. Runs inside one
-- transaction.

WITH v(name, full_name, comments) AS (VALUES
    ('appliance_id2', 'Second appliance ID', 'A second device of an imported recording')
)
INSERT INTO tags (name, full_name, comments)
SELECT v.name, v.full_name, v.comments FROM v
WHERE NOT EXISTS (SELECT 1 FROM tags AS x WHERE x.name = v.name);

DELETE FROM illuminance WHERE session_id NOT IN (SELECT id FROM sessions);
DELETE FROM tags2illuminance WHERE owner_id NOT IN (SELECT id FROM illuminance);
DELETE FROM luminance WHERE session_id NOT IN (SELECT id FROM sessions);
DELETE FROM tags2luminance WHERE owner_id NOT IN (SELECT id FROM luminance);
DELETE FROM microclimate WHERE session_id NOT IN (SELECT id FROM sessions);
DELETE FROM tags2microclimate WHERE owner_id NOT IN (SELECT id FROM microclimate);
DELETE FROM electrostatic WHERE session_id NOT IN (SELECT id FROM sessions);
DELETE FROM tags2electrostatic WHERE owner_id NOT IN (SELECT id FROM electrostatic);
DELETE FROM magnetic_const WHERE session_id NOT IN (SELECT id FROM sessions);
DELETE FROM tags2magnetic_const WHERE owner_id NOT IN (SELECT id FROM magnetic_const);
DELETE FROM magnetic_alt WHERE session_id NOT IN (SELECT id FROM sessions);
DELETE FROM tags2magnetic_alt WHERE owner_id NOT IN (SELECT id FROM magnetic_alt);
DELETE FROM tags2sessions WHERE owner_id NOT IN (SELECT id FROM sessions);
DELETE FROM dtables2session
WHERE session_id NOT IN (SELECT id FROM sessions)
   OR dtable_id NOT IN (SELECT id FROM dtables);

PRAGMA user_version = 4;
