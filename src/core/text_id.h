// The texts the code asks for by id: the ids of the text table (0..589 of
// section "Text" of "text.ini") that the program names, each for what it
// labels or says. A run of texts picked by position (the statistics, the
// end-of-game rows, the effects levels) is named by its first id. The names of
// jobs, rituals, item kinds and object types live in the tables that map
// those ids to texts. The text look-ups take the id as a 32-bit number; those
// stay numbers, and a TextId compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class TextId : int32_t {
    // Side-bar pages, selection page and resource panel.
    BuildNotKnown = 24,       // cost label of a building whose technology is not owned
    Placeholder = 108,        // first text of most labels; the fall-back name
    Allied = 143,
    NotAllied = 144,
    Food = 158,
    FoodNeeded = 159,
    StoneBalance = 390,
    WoodBalance = 392,
    ManaLimit = 396,
    SitesShortOfBoth = 556,   // the sites need more stone and wood than the tribe has
    SitesShortOfStone = 557,
    SitesShortOfWood = 558,
    // Map messages and log lines.
    PlayerLeft = 496,
    NetworkGameLost = 497,
    SyncLostNumbers = 560,    // the log's line of a lost synchronisation test, before its three numbers
    SyncLost = 561,
    AllianceMade = 562,       // the local player made an alliance with a tribe
    AllianceMadeWithYou = 563,     // a tribe made an alliance with the local player
    AllianceMadeBetween = 564,     // two other tribes made an alliance
    AllianceEnded = 565,      // the local player ended an alliance with a tribe
    AllianceEndedWithYou = 566,
    AllianceEndedBetween = 567,
    ResearchCompleted = 570,
    UnderAttack = 572,
    SiteSupplied = 587,       // a construction site has all its stone and wood
    // Ids no other screen uses, taken for what the player is told when an
    // order cannot be carried out: why a building cannot go where it was
    // placed (a run by the placement's refusal, 305 + refusal - 1) and why a
    // ritual cannot be aimed where it was clicked (a run by the aim's
    // refusal, 293 + refusal - 1); and the quarry the player's people dug
    // out.
    FirstRitualAimRefusal = 293,
    FirstPlacementRefusal = 305,
    // What a ritual aimed at an object takes, when the click found nothing
    // there, and why it cannot be aimed at ground not yet explored.
    RitualWantsCreature = 320,
    RitualWantsOwnCreature = 321,
    RitualWantsBuilding = 322,
    RitualWantsOwnBuilding = 323,
    RitualGroundUnexplored = 324,
    QuarryDugOut = 285,
    // Hint panel.
    HintsTitle = 232,
    HintsOn = 233,
    // Buttons and questions shared by the dialogs and screens.
    Cancel = 104,
    Yes = 105,                // yes / on
    No = 106,                 // no / off
    Close = 385,              // closes a box, or leaves a screen for the one before
    Ok = 388,
    Choose = 442,
    Quit = 327,
    BackToTopPage = 337,
    Options = 268,
    Objectives = 269,
    QuitQuestion = 472,
    RestartQuestion = 545,
    EndGameQuestion = 546,
    NextMission = 259,        // a menu line and the question that confirms it
    LeaveNetworkQuestion = 382,
    // Save and load chooser, loading screen.
    SaveTitle = 65,
    LoadTitle = 66,
    EmptySlot = 332,          // also the lobby's open slot
    OverwriteQuestion = 381,
    GameSaved = 588,
    Loading = 242,
    Ready = 243,
    // End-of-game screen.
    RestartButton = 51,
    BackToGameWon = 109,
    BackToGameLost = 110,
    LoadGame = 138,
    NextMissionButton = 177,
    GameWon = 397,
    GameLost = 398,
    FirstEndGameRow = 536,    // the eight statistics rows in a run: 536 + row
    // Credits.
    CreditsFirstTitle = 461,
    CreditsSecondTitle = 462, // also the caption of the missing boot movie box
    // Network screens.
    HostServerListTitle = 341,
    InternetCreateTitle = 344,
    InternetGamesTitle = 346,
    JoinServerListTitle = 347,
    DirectCreateTitle = 353,
    DirectConnectTitle = 355, // also the local-network session list
    SerialScenarioTitle = 358,
    SerialCreateTitle = 361,
    ModemCreateTitle = 369,
    ClosedSlot = 384,
    InternetGamesHeading = 407,
    FurtherOption = 418,
    NoCurrentGame = 419,
    NoListServer = 420,
    DetailsMissing = 421,
    NoServerNotice = 422,
    GameDetails = 423,
    ScenarioInfoFirstLine = 430,
    ScenarioInfoPlayers = 431,
    AddressPrompt = 439,
    SerialServer = 441,
    HostModeTitle = 444,
    JoinModeTitle = 445,
    DefaultTribeName = 450,   // also every computer player's name
    CreateGameSecondLine = 452,
    NoScenario = 487,
    NetworkMessageTitle = 559,
    // Network message box: what went wrong.
    ServerDidNotAnswer = 399,
    InternetConnectionFailed = 400,
    LanConnectionFailed = 402,
    SerialConnectionFailed = 403,
    ModemConnectionFailed = 404,
    PlayerNotCreated = 405,
    ServerNotStarted = 406,
    NetworkGameEnded = 244,
    OtherVersion = 495,       // the game runs another version of the program
    // Ids no other screen uses, taken for the network game's own notices.
    RemovedByHost = 568,      // a player the host sent away from the lobby
    NetworkGameEndsForAll = 569,  // under the end-game question of the machine that serves the game
    AddNeedsOpenRow = 573,    // the lobby's Add pressed with no open or computer player's row selected
    // Selection page: titles, lines and labels.
    NoItemButton = 8,         // the item button that holds no item
    Pickaxe = 9,
    Club = 10,
    ThrownAxe = 11,
    Bow = 12,
    Boomerang = 13,
    Javelin = 14,
    GroupTitle = 25,
    TribeOverviewTitle = 26,
    CarriesItem = 50,         // appended to the job line of a unit that carries an item
    HitPoints = 145,
    NoSubjectItemLine = 147,
    NoSubjectJobLine = 149,
    SiteDelivered = 151,
    SiteNeeded = 152,
    FoodBalance = 157,
    WheatBonus = 160,
    Warrior = 162,            // in place of the age of a male carrying a shield weapon
    ResearchPoints = 170,
    FirstStatistic = 27,      // strength, speed, smarts, spirit, armour in a run: 27 + picture
    WeaponBonus = 172,
    ArmedMembers = 208,
    RefillRate = 291,
    HutJobHover = 383,
    HutDefaultJob = 386,
    HutItemHover = 387,
    HutNoItemHover = 394,
    UnitJobHover = 395,
    TotemPoleLabel = 484,
    AltarLabel = 485,
    TempleLabel = 486,
    CatapultItemLine = 488,
    JavelinThrowerItemLine = 489,
    WreckTitle = 490,
    WreckDescription = 491,
    CampfireDescription = 473,
    ArmoryDescription = 474,
    TotemPoleDescription = 475,
    AltarDescription = 476,
    TempleDescription = 477,
    TowerDescription = 482,
    RockShrineDescription = 483,
    StockHeader = 155,        // carver table rows: stock, still needed, stock left, carving multipliers
    StockLeftHeader = 154,
    CarvingHeader = 23,
    PutItemAwayJobLine = 492,
    PutItemAwayItemLine = 493,
    ItemButtonJobLine = 494,
    // Build and ritual pages.
    Stone = 34,
    Wood = 35,
    StoneBeforeWood = 214,    // stone as the first of two materials
    RitualMana = 251,
    NoRitual = 292,
    // Game state messages.
    Paused = 544,
    ConnectionFailed = 401,   // also the network message box's TCP/IP connection text
    BootMovieMissing = 571,
    // Network screens: titles by connection kind, captions and headers.
    InternetLobbyHostTitle = 339,
    InternetScenarioTitle = 340,
    InternetTribeChoiceTitle = 342,
    InternetConnectHostTitle = 343,
    InternetLobbyJoinTitle = 345,
    InternetConnectJoinTitle = 348,
    DirectLobbyHostTitle = 349,
    DirectScenarioTitle = 350,
    DirectTribeChoiceTitle = 351,
    DirectConnectHostTitle = 352,
    DirectLobbyJoinTitle = 354,
    DirectConnectJoinTitle = 356,
    ModemScenarioTitle = 367,
    LobbyTribeHeader = 372,   // also the title of joining over a modem
    LobbyNameHeader = 373,
    LobbyReligionHeader = 374,
    LobbyTextHeader = 375,
    Start = 379,
    TribeCaption = 437,
    ReligionCaption = 438,
    ColourCaption = 451,
    MaxPlayersCaption = 454,
    PlayerNameCaption = 469,
    AllowedTribesCaption = 532,
    AllowedReligionsCaption = 533,
    RevealMapHeading = 257,
    EffectsLevel = 279,
    FirstEffectsLevel = 280,  // effects levels 1..3 in a run: 280 + level - 1
    // Server browser: the state row under the servers.
    MorePartsExpectedRow = 416,
    PartRequestUnansweredRow = 412,
    ListRequestQueuedRow = 414,
    ListRequestUnansweredRow = 410,
    // Menus, choosers and lists made from tables of texts.
    None = -1,                // no text
    DeathReligion = 52,
    EarthReligion = 53,
    SkyReligion = 54,
    CromagnonRace = 126,
    NeanderthalRace = 127,
    SaurianRace = 128,
    GameMenu = 260,
    SpeedMenu = 261,
    InformationMenu = 67,
    Continue = 114,           // continue / connect / accept / join
    ColourDepthLabel = 60,
    ColourDepth8 = 69,
    ColourDepth16 = 70,
    ToggleOn = 277,           // unit icons and pop-ups shown
    ToggleOff = 278,
    UnitIconsSpecial = 284,   // unit icons also for special objects under the pointer
    UnitIconsLabel = 283,
    PopupStateLabel = 457,
    ShowEventsLabel = 288,
    ShowHintsLabel = 289,
    ShowSoundsLabel = 249,
    Remove = 377,
    Add = 378,
    Leave = 380,
    MorePartsExpected = 415,
    PartRequestUnanswered = 411,
    ListRequestQueued = 413,
    ListRequestUnanswered = 409,
    CromagnonNotAllowed = 424,
    NeanderthalNotAllowed = 425,
    SaurianNotAllowed = 426,
    SkyNotAllowed = 427,
    EarthNotAllowed = 428,
    DeathNotAllowed = 429,
    SearchLocalNetwork = 440,
    InternetMode = 446,
    DirectMode = 447,
    WaterCisternDescription = 478,
    TarCisternDescription = 479,
    PoisonCisternDescription = 480,
    MedicineCisternDescription = 481,
    // Lines chosen between two texts.
    ManaUnit = 40,            // after a ritual's mana cost
    CannotCastNow = 589,      // in place of the mana unit while the ritual cannot be cast
    NoBuildingName = 215,
    RemovePlansName = 216,
    TribeItemCount = 585,
    TribeJobCount = 586,
    CreatureDied = 574,
    StructureDestroyed = 575,
    SerialConnectHostTitle = 360,
    SerialConnectJoinTitle = 365,
    ModemConnectHostTitle = 368,
    // Tribe overview: the job buttons' names by count, the item buttons' names.
    GuardPlural = 197,
    HuntPlural = 199,
    BreedPlural = 200,
    GatherPlural = 201,
    BuildPlural = 202,
    ResearchPlural = 203,
    PrayPlural = 204,
    GuardSingular = 547,
    HuntSingular = 549,
    BreedSingular = 550,
    GatherSingular = 551,     // also the name of the gather job
    BuildSingular = 552,
    ResearchSingular = 553,
    PraySingular = 554,
    NoItemMembers = 205,      // members carrying no item or a pickaxe
    Torch = 15,
    TarBucket = 16,
    MedicineBucket = 17,
    PoisonBucket = 18,
    WaterBucket = 19,
};

// The text that names a tribe's race (1 Neanderthal, 2 Cromagnon, 3 Saurian,
// as the race numbers go); None for any other number.
constexpr TextId RaceNameText(int32_t race)
{
    switch (race) {
    case 1: return TextId::NeanderthalRace;
    case 2: return TextId::CromagnonRace;
    case 3: return TextId::SaurianRace;
    default: return TextId::None;
    }
}

// A stored or passed text number compares with a text id as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<TextId> = true;
