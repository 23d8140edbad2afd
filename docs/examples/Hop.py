# A script for an object: it lifts its object a little higher every frame and
# greets itself with a message once. Put it in the project (Scripts/Hop.py) and
# set the Script value of the object's ScriptComponent to "$project/Scripts/Hop.py".
class Hop:
    # The fields the ScriptComponent shows and saves with the scene, with their
    # defaults; names starting with "_" stay private.
    def FieldCheck(self):
        return {'step': 0.25}

    # Once, before the first Update; id is the UID of the object (container)
    # that holds the ScriptComponent.
    def OnCreate(self, id):
        self.step = 0.25
        self.height = 0.0
        self.group = EngineContainer.GetReservedComponent(id, COMPONENT_TRANSFORMGROUP)
        # Messages go to a component: this object's ScriptComponent, which hands
        # them to OnMessage below.
        me = EngineContainer.FindComponentByType(id, 'ScriptComponent', 0)
        EngineComponentBase.SendMessage(me, 'Hello', 7, '1,2,3,4', '0,0,0,0')

    # Every frame.
    def Update(self):
        self.height += self.step
        position = '0,%g,0' % self.height
        ComponentBase(self.group).SetProperty('Transform', -1, 'Position', 0, position)
        EngineDebugger.Log('Hop: Position %s\n' % ComponentBase(self.group).GetProperty('Transform', -1, 'Position', 0))

    # A message sent to this object's ScriptComponent: its name, its number and
    # two four-number values.
    def OnMessage(self, name, value, a, b):
        EngineDebugger.Log('Hop: got %s %d %s\n' % (name, value, a))

    def OnEnable(self):
        pass

    def OnDisable(self):
        pass

    def OnDestroy(self):
        pass
