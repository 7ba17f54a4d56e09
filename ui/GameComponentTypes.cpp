/*
 * Fills the engine's component registry with the game's component types and, in the same pass,
 * calls the registration functions that the feature modules supply. One function does all of it
 * from top to bottom, with no run-time branches, no results to check and no state of its own.
 * Ensure takes the type as a template argument, so a type named here has to be declared by one of
 * the included headers. A developer build adds one more group at the end, under the same macro
 * that guards its header.
 */
#include "ui/GameComponentTypes.h"

#include "battle/BattleDataManager.h"
#include "battle/ai/AnimationRelays.h"
#include "battle/ai/CustomTimer.h"
#include "battle/ai/EventTriggerBase.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/MoveBase.h"
#include "battle/ai/PersonalTimer.h"
#include "battle/ai/RigAdjusters.h"
#include "battle/ai/WeaponSystem.h"
#include "battle/buffs/BuffManager.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillController.h"
#include "battle/cards/SkillManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BattleScene.h"
#include "battle/screens/BtnItemAni.h"
#include "battle/screens/CardCodexPanels.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/CardShopPanel.h"
#include "battle/screens/CardTurnOver.h"
#include "battle/screens/CardViews.h"
#include "battle/screens/ControlPanel.h"
#include "battle/screens/HideParticles.h"
#include "battle/screens/ItemShowLayout.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/screens/SkillsReplacePanel.h"
#include "battle/screens/TreasureBoxPanel.h"
#include "battle/skills/BulletBase.h"
#include "battle/skills/ChainLightning.h"
#include "battle/skills/DrainVerbs.h"
#include "battle/skills/EffectComponents.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/skills/LaserVerbs.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/PickUp.h"
#include "battle/skills/ShadowCharacter.h"
#include "battle/skills/SkillPet.h"
#include "battle/skills/SkillSurround.h"
#include "battle/skills/SkillSystem.h"
#include "battle/skills/SkillTimer.h"
#include "battle/skills/WarningVerbs.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/view/BattleCamera.h"
#include "battle/view/FightTip.h"
#include "battle/view/HPController.h"
#include "battle/view/MotionWidgets.h"
#include "battle/view/PlayerShow.h"
#include "engine/core/ComponentRegistry.h"
#include "equipment/AwakenPanels.h"
#include "equipment/CardViewEquipPanel.h"
#include "equipment/ChallengeRandomEquipPanel.h"
#include "equipment/DeputySkill.h"
#include "equipment/EquipBreakTipsPanel.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipLinkPanels.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/EquipOperationReset.h"
#include "equipment/EquipPackViews.h"
#include "equipment/EquipPage.h"
#include "equipment/EquipSkillCards.h"
#include "equipment/QuickAwakenPanel.h"
#include "equipment/QuickResolvePanel.h"
#include "equipment/SuitBonusPanel.h"
#include "heroes/ArtifactBoxUsePanel.h"
#include "heroes/ArtifactPanel.h"
#include "heroes/ArtifactViews.h"
#include "heroes/JobPage.h"
#include "heroes/NewHeroUnlockPanel.h"
#include "heroes/PlayerInfoPanel.h"
#include "heroes/RolePanel.h"
#include "heroes/RolePanelChange.h"
#include "heroes/RoleStarUpPanel.h"
#include "heroes/UnlockHeroPackPanel.h"
#include "map/arena/MapItem.h"
#include "map/arena/MapManager.h"
#include "map/arena/StageTableInfo.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/MapRoomViews.h"
#include "meta/chests/FiftyBoxPanel.h"
#include "meta/daily/SevenDaysInPanel.h"
#include "meta/daily/TasksPanel.h"
#include "meta/modes/ChallengeEffectItem.h"
#include "meta/modes/DiceMinGamePanel.h"
#include "meta/modes/SpecialModeShowPanel.h"
#include "meta/modes/screens/EndlessDeepChoosePanel.h"
#include "player/AddPowerPanel.h"
#include "player/Backpack.h"
#include "player/ItemManager.h"
#include "player/LevelPanels.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/CampPanel.h"
#include "run/ChoiceItem.h"
#include "run/CutlinePanel.h"
#include "run/EventCommonPanel.h"
#include "run/ForgePanel.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/GamePackPanel.h"
#include "run/GamePackPropVariant.h"
#include "run/GamePackSettingContent.h"
#include "run/GamePaiPanel.h"
#include "run/JFCZPanel.h"
#include "run/ProfessionTryUsePanel.h"
#include "run/PurifyPanel.h"
#include "run/RevivePanel.h"
#include "run/SettlementItem.h"
#include "run/ShopRoomPanel.h"
#include "run/StartFightingShowPanel.h"
#include "run/TransitionPanel.h"
#include "run/TryOutOverPanels.h"
#include "shop/AdsTicketPanel.h"
#include "shop/ExchangePanel.h"
#include "shop/OpenTreasureBoxTipsPanel.h"
#include "shop/gifts/BtnPoint.h"
#include "shop/gifts/LimitedUnlockPack.h"
#include "shop/purchase/PayManager.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/RepeatButton.h"
#include "ui/framework/ResourcesManager.h"
#include "ui/framework/ReuseScrollRect.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIMaskMgr.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/framework/VrelWebView.h"
#include "ui/mainscene/BtnLayer.h"
#include "ui/mainscene/FightingPanel.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"
#include "ui/startup/InterimScene.h"
#include "ui/startup/LoadingPanel.h"
#include "ui/startup/LoginPanels.h"
#include "ui/startup/PlayerSettingManager.h"
#include "ui/startup/ScreenAdaptive.h"
#include "ui/startup/SettingPanel.h"
#include "ui/startup/StartupTemplates.h"
#include "ui/startup/TextAdaptation.h"
#ifdef ARPG_DEVELOPER_BUILD
#include "ui/devtools/DevTestComponents.h"
#endif

// A new game component type is added here.
void RegisterGameComponentTypes() {
    // C++ has no built-in way to list the classes of a program, so the types are spelt out one by
    // one. A misspelt name stops the build, but a type that is left out causes no compile error
    // here. There is no run-once guard in this function: a second call would repeat the whole
    // list, the template registrations as well as the Ensure calls.
    engine::ComponentRegistry::Ensure<InterimScene>();
    engine::ComponentRegistry::Ensure<RedPointsManager>();
    engine::ComponentRegistry::Ensure<GreenPointItem>();
    engine::ComponentRegistry::Ensure<BtnLayer>();
    engine::ComponentRegistry::Ensure<PlayerSettingManager>();
    engine::ComponentRegistry::Ensure<EquipManager>();
    engine::ComponentRegistry::Ensure<BattleDataManager>();
    engine::ComponentRegistry::Ensure<ObjectPool>();
    engine::ComponentRegistry::Ensure<ParticleManager>();
    engine::ComponentRegistry::Ensure<SkillSystem>();
    // The component types are named without a namespace, so short general names such as Delay,
    // Line, Target and Arrow share one scope with whatever else the included headers declare
    // there. A new component needs a name that does not collide with any of them.
    engine::ComponentRegistry::Ensure<Delay>();
    engine::ComponentRegistry::Ensure<FXLine>();
    engine::ComponentRegistry::Ensure<LineRenderAnim>();
    engine::ComponentRegistry::Ensure<PersonalTimer>();
    engine::ComponentRegistry::Ensure<BulletBase>();
    engine::ComponentRegistry::Ensure<ExplosionBase>();
    engine::ComponentRegistry::Ensure<Bounce>();
    engine::ComponentRegistry::Ensure<CustomTimer>();
    engine::ComponentRegistry::Ensure<SkillTimer>();
    // Each line covers exactly the class it names. A template argument says nothing about classes
    // derived from it, so a new subclass of a listed type is not picked up through its base and
    // needs a line of its own.
    engine::ComponentRegistry::Ensure<CharacterBase>();
    engine::ComponentRegistry::Ensure<CharacterManager>();
    engine::ComponentRegistry::Ensure<EnemyManager>();
    engine::ComponentRegistry::Ensure<FSMCharacterBase>();
    engine::ComponentRegistry::Ensure<FSMAIRandom>();
    engine::ComponentRegistry::Ensure<FSMTriggerAI>();
    engine::ComponentRegistry::Ensure<FSMPlayer>();
    engine::ComponentRegistry::Ensure<FSMPlayerHammer>();
    engine::ComponentRegistry::Ensure<FSMDoubleStatus>();
    engine::ComponentRegistry::Ensure<EventTriggerBase>();
    engine::ComponentRegistry::Ensure<MoveBase>();
    engine::ComponentRegistry::Ensure<MoveController>();
    engine::ComponentRegistry::Ensure<MoveControllerGround>();
    engine::ComponentRegistry::Ensure<MovePly>();
    // FSMAIRandom, FSMPlayer, FSMPlayerHammer, FSMDoubleStatus, FSMTriggerAI and EventTriggerBase
    // have already been passed to Ensure a few lines up. This stretch therefore depends on Ensure
    // accepting a type it has seen before; a change that made it reject repeats would fail here.
    engine::ComponentRegistry::Ensure<FSMAIRandom>();
    engine::ComponentRegistry::Ensure<FSMPlayer>();
    engine::ComponentRegistry::Ensure<FSMPlayerHammer>();
    engine::ComponentRegistry::Ensure<FSMDoubleStatus>();
    engine::ComponentRegistry::Ensure<FSMTriggerAI>();
    engine::ComponentRegistry::Ensure<EventTriggerBase>();
    engine::ComponentRegistry::Ensure<EventTriggerEnemy>();
    engine::ComponentRegistry::Ensure<EventTriggerPlayer>();
    engine::ComponentRegistry::Ensure<EventTriggerBow>();
    engine::ComponentRegistry::Ensure<EventTriggerBomb>();
    engine::ComponentRegistry::Ensure<EventTriggerSword>();
    engine::ComponentRegistry::Ensure<EventTriggerHammer>();
    engine::ComponentRegistry::Ensure<EventTriggerStaff>();
    engine::ComponentRegistry::Ensure<WeaponSystem>();
    engine::ComponentRegistry::Ensure<BuffSystem>();
    engine::ComponentRegistry::Ensure<BuffManager>();
    engine::ComponentRegistry::Ensure<SkillController>();
    // Nothing in this function catches exceptions. If one call throws, the calls below it do not
    // run and nothing is rolled back here, so the caller would be left with a partly filled
    // registry.
    engine::ComponentRegistry::Ensure<MapManager>();
    engine::ComponentRegistry::Ensure<StageManager>();
    engine::ComponentRegistry::Ensure<MapItem>();
    engine::ComponentRegistry::Ensure<ItemManager>();
    engine::ComponentRegistry::Ensure<UserDataManager>();
    engine::ComponentRegistry::Ensure<UIDataManager>();
    engine::ComponentRegistry::Ensure<LevelExplainPanel>();
    engine::ComponentRegistry::Ensure<LevelUpPanel>();
    engine::ComponentRegistry::Ensure<LevelUpAni>();
    // The first of the plain function calls mixed in among the Ensure lines. Many groups from here
    // on have this shape: the component types first, then the function that registers the
    // feature's templates. The function runs at this point in the list, so LevelExplainPanel,
    // LevelUpPanel and LevelUpAni have been through Ensure when it starts, and the types further
    // down have not been reached yet.
    RegisterLevelPanelTemplates();
    engine::ComponentRegistry::Ensure<Artifact>();
    engine::ComponentRegistry::Ensure<ArtifactTip>();
    // The artifact types are spread over three such functions. Artifact and ArtifactTip come
    // before this one, ArtifactStar and the two panels are added before the second, and the
    // exchange item and the box panel before the third. A type moved below one of these calls is
    // no longer ensured by this list when that call runs.
    RegisterArtifactViewTemplates();
    engine::ComponentRegistry::Ensure<ArtifactStar>();
    engine::ComponentRegistry::Ensure<ArtifactPanel>();
    engine::ComponentRegistry::Ensure<ArtifactInfoPanel>();
    RegisterArtifactPanelTemplates();
    engine::ComponentRegistry::Ensure<ArtifactExchangeItem>();
    engine::ComponentRegistry::Ensure<ArtifactBoxUsePanel>();
    RegisterArtifactBoxTemplates();
    engine::ComponentRegistry::Ensure<GetItem>();
    engine::ComponentRegistry::Ensure<ShowAwardItem>();
    engine::ComponentRegistry::Ensure<AwardItem>();
    engine::ComponentRegistry::Ensure<GetResourcePanel>();
    engine::ComponentRegistry::Ensure<ShowRewardPanel>();
    engine::ComponentRegistry::Ensure<ShowItemPanel>();
    RegisterRewardDisplayTemplates();
    engine::ComponentRegistry::Ensure<ControlManager>();
    engine::ComponentRegistry::Ensure<ControlPanel>();
    RegisterControlPanelTemplate();
    engine::ComponentRegistry::Ensure<PropManager>();
    engine::ComponentRegistry::Ensure<SkillManager>();
    engine::ComponentRegistry::Ensure<CardItem>();
    engine::ComponentRegistry::Ensure<ReplaceCardItem>();
    // CardItem and ReplaceCardItem are ensured ahead of this call, while NounDescribeBtn,
    // CardVariantItem and CardItem_ShopVariant follow it. RegisterCardViewTemplates cannot count
    // on this list having ensured those three.
    RegisterCardViewTemplates();
    engine::ComponentRegistry::Ensure<SkillsReplacePanel>();
    RegisterSkillsReplacePanelTemplate();
    engine::ComponentRegistry::Ensure<NounDescribeBtn>();
    engine::ComponentRegistry::Ensure<CardVariantItem>();
    engine::ComponentRegistry::Ensure<CardItem_ShopVariant>();
    engine::ComponentRegistry::Ensure<CutlinePanel>();
    engine::ComponentRegistry::Ensure<CutlineTypeItem>();
    engine::ComponentRegistry::Ensure<CutlineItem>();
    engine::ComponentRegistry::Ensure<CutOffLineItem>();
    RegisterCutlineTemplates();
    engine::ComponentRegistry::Ensure<FightingPanel>();
    engine::ComponentRegistry::Ensure<FightingMapDrag>();
    engine::ComponentRegistry::Ensure<StartGameBtnAni>();
    engine::ComponentRegistry::Ensure<FightPackPanel>();
    engine::ComponentRegistry::Ensure<EndlessDeepChoosePanel>();
    engine::ComponentRegistry::Ensure<EndLessLayerScrollRect>();
    engine::ComponentRegistry::Ensure<EndLessLayerItem>();
    // By this call the list has ensured not only the fighting panel types but also
    // EndlessDeepChoosePanel, whose header sits under meta/modes, and the layer types next to it.
    // Sorting the list by header folder would take them out from in front of this function.
    RegisterFightingPanelTemplates();
    engine::ComponentRegistry::Ensure<CampPanel>();
    RegisterCampPanelTemplate();
    engine::ComponentRegistry::Ensure<ForgePanel>();
    engine::ComponentRegistry::Ensure<GoldForgePanel>();
    engine::ComponentRegistry::Ensure<ForgeMorePanel>();
    engine::ComponentRegistry::Ensure<ForgeAniScript>();
    engine::ComponentRegistry::Ensure<ForgeAniScript1>();
    RegisterForgePanelTemplates();
    engine::ComponentRegistry::Ensure<EventCommonPanel>();
    RegisterEventCommonPanelTemplate();
    engine::ComponentRegistry::Ensure<GameOverPanel>();
    // Of the game over panels only GameOverPanel itself is ensured ahead of this call.
    // GameOverNormalPanel, GameOverEndLessPanel, GameOverChallengePanel, GameOverSmallGame and
    // GameOverDataPanel come much further down. If this function ever needs one of those types in
    // the registry while it runs, that Ensure line has to move up above it.
    RegisterGameOverPanelTemplate();
    engine::ComponentRegistry::Ensure<RevivePanel>();
    RegisterRevivePanelTemplate();
    engine::ComponentRegistry::Ensure<StartFightingShowPanel>();
    RegisterStartFightingShowPanelTemplate();
    engine::ComponentRegistry::Ensure<ProfessionTryUsePanel>();
    engine::ComponentRegistry::Ensure<ProfessionTryUseItem>();
    RegisterProfessionTryUseTemplates();
    engine::ComponentRegistry::Ensure<TryOutOverPanel>();
    engine::ComponentRegistry::Ensure<TryOutEquipOverPanel>();
    RegisterTryOutOverTemplates();
    engine::ComponentRegistry::Ensure<SpecialModeShowPanel>();
    RegisterSpecialModeShowPanelTemplate();
    engine::ComponentRegistry::Ensure<SkillMinItem>();
    engine::ComponentRegistry::Ensure<CardSelectPanel>();
    RegisterCardSelectPanelTemplate();
    engine::ComponentRegistry::Ensure<BtnItemAni>();
    engine::ComponentRegistry::Ensure<CardShopPanel>();
    RegisterCardShopPanelTemplate();
    engine::ComponentRegistry::Ensure<ShopRoomPanel>();
    // RolePanel and SoxAtkDrag are ensured ahead of the shop room templates, although
    // RegisterRolePanelTemplates is called only later, among the equipment groups. Moving
    // RolePanel down to that call would change what has been ensured when
    // RegisterShopRoomPanelTemplate runs.
    engine::ComponentRegistry::Ensure<RolePanel>();
    engine::ComponentRegistry::Ensure<SoxAtkDrag>();
    RegisterShopRoomPanelTemplate();
    engine::ComponentRegistry::Ensure<PurifyPanel>();
    engine::ComponentRegistry::Ensure<PurifyItem>();
    engine::ComponentRegistry::Ensure<PurifyAniScript>();
    RegisterPurifyPanelTemplate();
    engine::ComponentRegistry::Ensure<GamePackPanel>();
    engine::ComponentRegistry::Ensure<GamePackOptionsBtn>();
    engine::ComponentRegistry::Ensure<GamePackAttributeContent>();
    engine::ComponentRegistry::Ensure<GamePackSkill>();
    engine::ComponentRegistry::Ensure<GamePackSkillContent>();
    engine::ComponentRegistry::Ensure<GamePackProp>();
    engine::ComponentRegistry::Ensure<GamePackPropContent>();
    engine::ComponentRegistry::Ensure<GamePackSettingContent>();
    RegisterGamePackPanelTemplate();
    engine::ComponentRegistry::Ensure<TransitionPanel>();
    RegisterTransitionPanelTemplate();
    engine::ComponentRegistry::Ensure<PropInfoPanel>();
    engine::ComponentRegistry::Ensure<PropSelectPanel>();
    engine::ComponentRegistry::Ensure<PropItem>();
    engine::ComponentRegistry::Ensure<PropMinItem>();
    engine::ComponentRegistry::Ensure<PropShowItem>();
    // Listed with the prop panels and not with the other GamePack types, so it is ensured after
    // RegisterGamePackPanelTemplate has run but before RegisterPropPanelTemplates.
    engine::ComponentRegistry::Ensure<GamePackPropVariant>();
    RegisterPropPanelTemplates();
    engine::ComponentRegistry::Ensure<CardItemBoxroom>();
    engine::ComponentRegistry::Ensure<CardBoxroomPanel>();
    engine::ComponentRegistry::Ensure<BoxroomCardShowPanel>();
    engine::ComponentRegistry::Ensure<CardViewPropItem>();
    engine::ComponentRegistry::Ensure<CardViewPropPanel>();
    engine::ComponentRegistry::Ensure<CardViewSystemPanel>();
    RegisterCardCodexTemplates();
    engine::ComponentRegistry::Ensure<GameMapPanel>();
    engine::ComponentRegistry::Ensure<OneMapRoomInfo>();
    engine::ComponentRegistry::Ensure<MapLineImage>();
    engine::ComponentRegistry::Ensure<GameMapBoxItem>();
    engine::ComponentRegistry::Ensure<ChapterMapState>();
    engine::ComponentRegistry::Ensure<Line>();
    engine::ComponentRegistry::Ensure<ChallengeEffectItem>();
    RegisterGameMapTemplates();
    engine::ComponentRegistry::Ensure<ItemBase>();
    engine::ComponentRegistry::Ensure<ItemShowLayout>();
    engine::ComponentRegistry::Ensure<SettlementItem>();
    engine::ComponentRegistry::Ensure<OpenBoxPanel>();
    engine::ComponentRegistry::Ensure<TreasureBoxPanel>();
    // OpenBoxPanel and TreasureBoxPanel are both ensured before either of these two functions
    // runs, so swapping the two calls would not leave one of them without its panel type.
    RegisterOpenBoxPanelTemplates();
    RegisterTreasureBoxPanelTemplate();
    engine::ComponentRegistry::Ensure<BackItemShowPanel>();
    engine::ComponentRegistry::Ensure<ConsumeItem>();
    engine::ComponentRegistry::Ensure<ItemPage>();
    RegisterBackpackTemplates();
    engine::ComponentRegistry::Ensure<AddPowerPanel>();
    RegisterAddPowerPanelTemplate();
    engine::ComponentRegistry::Ensure<EquipBreakItem>();
    engine::ComponentRegistry::Ensure<EquipBreakTipsPanel>();
    RegisterEquipBreakTipsPanelTemplate();
    // This call stands alone: the lines before it deal with the equipment break panel and the
    // lines after it with the equipment info panel. Whatever component types it registers do not
    // show in this list, so a search for a missing type has to go into the function as well.
    RegisterRoleStarUpComponents();
    engine::ComponentRegistry::Ensure<EquipInfoPanel>();
    RegisterEquipInfoPanelTemplate();
    engine::ComponentRegistry::Ensure<EquipCardViewAdditionSingleEffectItem>();
    engine::ComponentRegistry::Ensure<EquipCardViewAdditionEffectItem>();
    engine::ComponentRegistry::Ensure<EquipCardViewAdditionTotalEffect>();
    engine::ComponentRegistry::Ensure<CollectEquipItem>();
    engine::ComponentRegistry::Ensure<CardViewEquipItem>();
    engine::ComponentRegistry::Ensure<CardViewEquipPanel>();
    engine::ComponentRegistry::Ensure<CardViewEquipAddEffectPanel>();
    RegisterCardViewEquipTemplates();
    engine::ComponentRegistry::Ensure<SuitBonusItem>();
    engine::ComponentRegistry::Ensure<GodSuitBonusItem>();
    engine::ComponentRegistry::Ensure<SuitBonusPanel>();
    RegisterSuitBonusPanelTemplate();
    // A worked case of the order: six types, from OneRowAwaken to QuickAwakenSucceedPanel, and
    // then one call. A seventh type added above RegisterQuickAwakenTemplates has been ensured when
    // that function runs; the same line added below it has not.
    engine::ComponentRegistry::Ensure<OneRowAwaken>();
    engine::ComponentRegistry::Ensure<QuickAwakenItemView>();
    engine::ComponentRegistry::Ensure<QuickAwakenPanel>();
    engine::ComponentRegistry::Ensure<OneRowAwakenSucceed>();
    engine::ComponentRegistry::Ensure<QuickAwakenSuccessItemView>();
    engine::ComponentRegistry::Ensure<QuickAwakenSucceedPanel>();
    RegisterQuickAwakenTemplates();
    engine::ComponentRegistry::Ensure<EquipQuickResolveView>();
    engine::ComponentRegistry::Ensure<QuickResolvePanel>();
    RegisterQuickResolveTemplates();
    engine::ComponentRegistry::Ensure<ExchangePanel>();
    RegisterExchangePanelTemplate();
    engine::ComponentRegistry::Ensure<AdsTicketPanel>();
    RegisterAdsTicketPanelTemplate();
    // PayButtonShow has no function call of its own. The next call, RegisterPlayerShowTemplates,
    // comes after four more types, so a type does not necessarily belong to the first function
    // call found below it.
    engine::ComponentRegistry::Ensure<PayButtonShow>();
    engine::ComponentRegistry::Ensure<PlayerShow>();
    engine::ComponentRegistry::Ensure<PlayerShowManager>();
    engine::ComponentRegistry::Ensure<DragRorationPlayer>();
    engine::ComponentRegistry::Ensure<PalyerRotation>();
    RegisterPlayerShowTemplates();
    // The basic UI types, the tips and the dialogs are ensured here, long after the first panels
    // above and after many template functions have run. Those earlier functions cannot count on
    // this list having ensured BaseUIForm or UIManager for them.
    engine::ComponentRegistry::Ensure<BaseUIForm>();
    engine::ComponentRegistry::Ensure<UIManager>();
    engine::ComponentRegistry::Ensure<UIMaskMgr>();
    engine::ComponentRegistry::Ensure<ResourcesManager>();
    engine::ComponentRegistry::Ensure<TipTxt>();
    engine::ComponentRegistry::Ensure<BubbleItem>();
    engine::ComponentRegistry::Ensure<VrelWebView>();
    engine::ComponentRegistry::Ensure<ShowBubbleItem>();
    engine::ComponentRegistry::Ensure<TipsPanel>();
    engine::ComponentRegistry::Ensure<CommonTipsPanel>();
    engine::ComponentRegistry::Ensure<CommonBigTipsPanel>();
    engine::ComponentRegistry::Ensure<CommonExplainPanel>();
    engine::ComponentRegistry::Ensure<ShowInfoPanel>();
    engine::ComponentRegistry::Ensure<WaitingRequestPanel>();
    engine::ComponentRegistry::Ensure<GameManager>();
    engine::ComponentRegistry::Ensure<Rotate>();
    engine::ComponentRegistry::Ensure<RotateObject>();
    engine::ComponentRegistry::Ensure<SkillSurround>();
    engine::ComponentRegistry::Ensure<SkillPet>();
    RegisterPetTemplates();
    engine::ComponentRegistry::Ensure<ShadowCharacter>();
    engine::ComponentRegistry::Ensure<SkillCollect>();
    RegisterUpanishadTemplates();
    // From the lightning to the laser group, one or two effect types are followed at once by their
    // function call. When an effect gains another component, the position of the new line matters:
    // above the call it is ensured in time for that function, below the call it is not.
    engine::ComponentRegistry::Ensure<UVChainLightning>();
    RegisterLightningTemplates();
    engine::ComponentRegistry::Ensure<DrainHeart>();
    RegisterDrainTemplates();
    engine::ComponentRegistry::Ensure<WarningUse>();
    RegisterWarningTemplates();
    engine::ComponentRegistry::Ensure<LaserStretch>();
    engine::ComponentRegistry::Ensure<ReflexLine>();
    RegisterLaserTemplates();
    engine::ComponentRegistry::Ensure<Wave>();
    engine::ComponentRegistry::Ensure<ShakeAnim>();
    engine::ComponentRegistry::Ensure<LightFlashing>();
    engine::ComponentRegistry::Ensure<CardTurnOver>();
    RegisterCardTurnOverTemplate();
    // No function call interrupts the run of types from here to BattleGamePanel. Whatever their
    // order among themselves, all of them have been through Ensure by the time
    // RegisterBattleHudTemplates runs.
    engine::ComponentRegistry::Ensure<AutoScroll>();
    engine::ComponentRegistry::Ensure<ButtonListener>();
    engine::ComponentRegistry::Ensure<ButtonListener2>();
    engine::ComponentRegistry::Ensure<ChangeImageShow>();
    engine::ComponentRegistry::Ensure<FadeAniLoop>();
    engine::ComponentRegistry::Ensure<ScaleAni>();
    engine::ComponentRegistry::Ensure<ScaleAniLoop>();
    engine::ComponentRegistry::Ensure<OnEnableAni>();
    engine::ComponentRegistry::Ensure<OffsetY>();
    engine::ComponentRegistry::Ensure<OpenCloseItem>();
    engine::ComponentRegistry::Ensure<Star>();
    engine::ComponentRegistry::Ensure<YellowTitleItem>();
    engine::ComponentRegistry::Ensure<JumpAni>();
    engine::ComponentRegistry::Ensure<AutoReleaseCanvas>();
    engine::ComponentRegistry::Ensure<BtnImageClick>();
    engine::ComponentRegistry::Ensure<AnimationUV>();
    engine::ComponentRegistry::Ensure<ManagerItem>();
    engine::ComponentRegistry::Ensure<FightTip>();
    engine::ComponentRegistry::Ensure<RenderVis>();
    engine::ComponentRegistry::Ensure<HPController>();
    engine::ComponentRegistry::Ensure<BattleGamePanel>();
    RegisterBattleHudTemplates();
    // HPTxt and the camera and scene types after it are ensured only once the battle HUD templates
    // have been registered, unlike HPController and FightTip, which come before that call.
    engine::ComponentRegistry::Ensure<HPTxt>();
    engine::ComponentRegistry::Ensure<HideParticles>();
    engine::ComponentRegistry::Ensure<CameraFollow>();
    engine::ComponentRegistry::Ensure<BattleScene>();
    engine::ComponentRegistry::Ensure<CameraShake>();
    engine::ComponentRegistry::Ensure<KeepOutTransparent>();
    engine::ComponentRegistry::Ensure<ProjectorShadow>();
    engine::ComponentRegistry::Ensure<IndiniteScrollRect>();
    engine::ComponentRegistry::Ensure<RepeatButton>();
    engine::ComponentRegistry::Ensure<CommonAnimatorEvent>();
    engine::ComponentRegistry::Ensure<AnimController>();
    engine::ComponentRegistry::Ensure<SimpleIK>();
    engine::ComponentRegistry::Ensure<ConstraintTransform>();
    RegisterAnimationStateBehaviours();
    engine::ComponentRegistry::Ensure<ScreenAdaptive>();
    engine::ComponentRegistry::Ensure<BangScreenAdjust>();
    engine::ComponentRegistry::Ensure<TextAdaptive>();
    engine::ComponentRegistry::Ensure<TextUnderline>();
    engine::ComponentRegistry::Ensure<ImageAdaptiveText>();
    engine::ComponentRegistry::Ensure<GiftAdaptiveText>();
    engine::ComponentRegistry::Ensure<RedLineAdaptive>();
    // By this call the UI framework types, the small widgets and the screen and text adaptation
    // types have all been ensured. Moving it up beside BaseUIForm would make it run before
    // TextAdaptive, ScreenAdaptive and their neighbours have been reached.
    RegisterPanelTemplates();
    engine::ComponentRegistry::Ensure<StartGame>();
    engine::ComponentRegistry::Ensure<LoadingPanel>();
    engine::ComponentRegistry::Ensure<InlandLoginPanel>();
    engine::ComponentRegistry::Ensure<NewVersionPanel>();
    engine::ComponentRegistry::Ensure<SettingButton>();
    engine::ComponentRegistry::Ensure<SettingPanel>();
    RegisterStartupTemplates();
    engine::ComponentRegistry::Ensure<MainUINode>();
    engine::ComponentRegistry::Ensure<MainUIButtonNode>();
    engine::ComponentRegistry::Ensure<BottomBtn>();
    // Both HPController and HPTxt have been ensured at this point, although the battle HUD
    // templates were registered between them. Moving this call up next to
    // RegisterBattleHudTemplates would put it ahead of HPTxt.
    RegisterHpBarTemplates();
    engine::ComponentRegistry::Ensure<DeputySkill>();
    engine::ComponentRegistry::Ensure<EquipSpeciaInfoPanel>();
    RegisterDeputySkillTemplates();
    engine::ComponentRegistry::Ensure<EquipCardItem>();
    engine::ComponentRegistry::Ensure<EquipEffectItem>();
    engine::ComponentRegistry::Ensure<EquipAdditionEffectItem>();
    RegisterEquipSkillCardTemplates();
    engine::ComponentRegistry::Ensure<PlayerInfoPanel>();
    RegisterPlayerInfoPanelTemplate();
    engine::ComponentRegistry::Ensure<NewHeroUnlockPanel>();
    RegisterNewHeroUnlockPanelTemplate();
    engine::ComponentRegistry::Ensure<SevenDaysInPanel>();
    engine::ComponentRegistry::Ensure<SevenDayItem>();
    RegisterSevenDaysInPanelTemplate();
    engine::ComponentRegistry::Ensure<FiftyBoxPanel>();
    engine::ComponentRegistry::Ensure<FiftyBoxItem>();
    RegisterFiftyBoxPanelTemplate();
    // Follows another function call directly, with no Ensure line in front of it. As with
    // RegisterRoleStarUpComponents, any component types it needs beyond those already listed are
    // not visible here.
    RegisterTasksPanelTemplates();
    engine::ComponentRegistry::Ensure<Btn_point>();
    engine::ComponentRegistry::Ensure<LimitedUnlockPack>();
    engine::ComponentRegistry::Ensure<UnlockHeroPackPanel>();
    RegisterUnlockHeroPackPanelTemplate();
    engine::ComponentRegistry::Ensure<GameOverNormalPanel>();
    engine::ComponentRegistry::Ensure<GameOverEndLessPanel>();
    engine::ComponentRegistry::Ensure<GameOverChallengePanel>();
    engine::ComponentRegistry::Ensure<GameOverSmallGame>();
    engine::ComponentRegistry::Ensure<GameOverDataPanel>();
    engine::ComponentRegistry::Ensure<LayerItem>();
    engine::ComponentRegistry::Ensure<EndLessScoreTypeDesc>();
    engine::ComponentRegistry::Ensure<EquipUpRedPoint>();
    engine::ComponentRegistry::Ensure<EquipItem>();
    engine::ComponentRegistry::Ensure<ClickShowEquipInfo>();
    engine::ComponentRegistry::Ensure<OneRowEquip>();
    engine::ComponentRegistry::Ensure<EquipPackView>();
    engine::ComponentRegistry::Ensure<EquipPackForPartView>();
    // Three calls in a row, after the whole run of equipment types from EquipUpRedPoint to
    // EquipPackForPartView. RegisterRolePanelTemplates stands in the middle: RolePanel was ensured
    // back in the shop room group, and by now EquipItem and the pack views have been ensured too.
    // An equipment type moved below the first of these calls would come too late for at least that
    // one.
    RegisterEquipItemTemplates();
    RegisterRolePanelTemplates();
    RegisterEquipPackViewTemplates();
    engine::ComponentRegistry::Ensure<EquipOperationPanel>();
    engine::ComponentRegistry::Ensure<EquipOperationTipsPanel>();
    engine::ComponentRegistry::Ensure<OtherEquipAwankeMaterial>();
    engine::ComponentRegistry::Ensure<AwakenInfoPanel>();
    engine::ComponentRegistry::Ensure<AwakenSuccessPanel>();
    RegisterEquipOperationPanelTemplates();
    // The reset and profession change types come after RegisterEquipOperationPanelTemplates, so of
    // the two equipment operation functions only the second starts with them already ensured.
    engine::ComponentRegistry::Ensure<EquipResetNode>();
    engine::ComponentRegistry::Ensure<RestEquipItem>();
    engine::ComponentRegistry::Ensure<EquipTransformProfessionPanel>();
    RegisterEquipOperationResetTemplates();
    engine::ComponentRegistry::Ensure<EquipLinkItem>();
    engine::ComponentRegistry::Ensure<EquipLinkItemView>();
    engine::ComponentRegistry::Ensure<SelectLinkEquipPanel>();
    engine::ComponentRegistry::Ensure<TakeDownLinkItemPanel>();
    engine::ComponentRegistry::Ensure<EquipLinkSuccessPanel>();
    // The header of this panel belongs to the shop, yet its line stands with the equipment link
    // types. It is therefore ensured before RegisterEquipLinkTemplates runs, and moving it to a
    // shop group further up would keep that true, while moving it below the call would not.
    engine::ComponentRegistry::Ensure<OpenTreasureBoxTipsPanel>();
    RegisterEquipLinkTemplates();
    engine::ComponentRegistry::Ensure<EquipCheckItem>();
    engine::ComponentRegistry::Ensure<EquipPage>();
    engine::ComponentRegistry::Ensure<JobPage>();
    engine::ComponentRegistry::Ensure<RolePanelChange>();
    engine::ComponentRegistry::Ensure<JobSelectItem>();
    engine::ComponentRegistry::Ensure<SelectPageScript>();
    engine::ComponentRegistry::Ensure<SelectPageBtnPress>();
    // One function closes a group drawn from two feature folders: EquipPage has its header under
    // equipment, JobPage and RolePanelChange have theirs under heroes. All the types from
    // EquipCheckItem to SelectPageBtnPress have been ensured when it runs.
    RegisterEquipPageTemplates();
    engine::ComponentRegistry::Ensure<ChoiceItem>();
    engine::ComponentRegistry::Ensure<GamePaiPanel>();
    engine::ComponentRegistry::Ensure<GamePaiSkillItem>();
    engine::ComponentRegistry::Ensure<GameResult>();
    RegisterGamePaiPanelTemplate();
    engine::ComponentRegistry::Ensure<DiceMinGamePanel>();
    engine::ComponentRegistry::Ensure<AniScript>();
    RegisterDiceMinGamePanelTemplate();
    engine::ComponentRegistry::Ensure<RandomEquipItem>();
    engine::ComponentRegistry::Ensure<ChallengeRandomEquipPanel>();
    engine::ComponentRegistry::Ensure<RandomEquipPanel>();
    RegisterChallengeRandomEquipTemplates();
    engine::ComponentRegistry::Ensure<Barrier>();
    engine::ComponentRegistry::Ensure<Target>();
    engine::ComponentRegistry::Ensure<Arrow>();
    engine::ComponentRegistry::Ensure<JFCZPanel>();
    // The last call in a build without the developer macro, so the registrations of such a build
    // end here.
    RegisterJFCZPanelTemplates();
#ifdef ARPG_DEVELOPER_BUILD
    // Compiled only when ARPG_DEVELOPER_BUILD is defined. The include of DevTestComponents.h is
    // guarded by the same macro, so the two blocks have to be kept in step: a type that only that
    // header declares would break the other builds if it were named outside this block. As the
    // group comes last, it does not shift the order of anything registered above, and both kinds
    // of build run the same sequence up to this point.
    engine::ComponentRegistry::Ensure<FPSDisplay>();
    engine::ComponentRegistry::Ensure<Test1>();
    engine::ComponentRegistry::Ensure<TestScript>();
    engine::ComponentRegistry::Ensure<TestOpenScript>();
    engine::ComponentRegistry::Ensure<UnitManager>();
    RegisterDevTestTemplates();
#endif
}
