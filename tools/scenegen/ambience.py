"""The sound of the streets: the city's ambience loop that the player hears while walking,
the tense drone under a fight that takes its place once a fight starts (see VehicleEnter),
and the crickets of the night level."""

from ui import obj, ref

CITY_VOLUME = 0.35
FIGHT_VOLUME = 0.3
NIGHT_VOLUME = 0.25
NIGHT_LEVELS = (10,)


def loop(oid, name, clip, volume, active=True):
    return obj(oid, name, active=active, components=[{"type": "AudioSource", "fields": {
        "clip": {"asset": clip}, "loop": True, "playOnAwake": True, "volume": volume}}])


def roots():
    return [loop("walkAmbience", "WalkAmbience", "sounds/ambience/city", CITY_VOLUME),
            loop("fightAmbience", "FightAmbience", "sounds/ambience/fight", FIGHT_VOLUME,
                 active=False)]


def level_children(n):
    if n not in NIGHT_LEVELS:
        return []
    return [loop(f"l{n}nightAmbience", "NightAmbience", "sounds/ambience/night", NIGHT_VOLUME)]


def player_components():
    return [{"type": "VehicleEnter", "fields": {"WalkBackgroundSound": ref("walkAmbience"),
                                                "FireBackgroundSound": ref("fightAmbience")}}]
